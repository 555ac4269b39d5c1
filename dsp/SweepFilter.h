// The per-sample signal path, in the order a sample meets it:
//   the continuous parameters glide to their targets (ParamSmoother, 5 ms);
//   the LFO gives a value in [-1, 1], or 0 in Manual mode, which the sweep smoother (3 ms) rounds
//   off; the cutoff is the Centre frequency moved by Depth octaves times that sweep (CutoffLaw);
//   the input, limited and given the input gain, goes through the band-pass (BandPass, set by
//   BandPassTuning), whose output scaled to unity at the cutoff is blended with the dry signal
//   and given the output gain.
// The switches act at once: Waveform picks the LFO's shape, Mode the sweep source, Range x10.
//
// Every output bit is defined by the per-sample equations, so the speed comes from not redoing
// work whose inputs have not changed, never from approximating: each part remembers its own
// expensive results (see Memo), a block whose smoothed values have settled works out the controls
// once, and the coefficients of a moving cutoff are worked out a stretch of samples ahead of the
// filter (the control path never hears the audio), so that neighbouring samples' pow and tan
// calls overlap.
#pragma once

#include "dsp/BandPass.h"
#include "dsp/CutoffLaw.h"
#include "dsp/Lfo.h"
#include "dsp/Memo.h"
#include "dsp/Smoother.h"
#include "dsp/Voice.h"
#include "params/Mini.h"

namespace dsp {

// The life of the signal path: setSampleRate when the host sets up, reset when it starts or stops,
// jumpTo when a setting is loaded, process for the audio, and meter for the host's meter. Its
// parts are its own: nothing outside moves them but through these calls.
class SweepFilter
{
public:
    // Host rates below this (and non-finite ones) run the filter at fallbackRateHz.
    static constexpr double minRateHz = 8000.0;
    static constexpr double fallbackRateHz = 44100.0;
    static constexpr double paramSmoothingSeconds = 0.005;
    static constexpr double sweepSmoothingSeconds = 0.003;
    static constexpr double rangeMultiplier = 10.0; // Range x10

    SweepFilter() { setPartsRate(); }

    // Guards the host's rate and sets every part's rate-dependent constants. Until the first
    // call the smoothed values hold still.
    void setSampleRate(double hostRateHz);
    double sampleRate() const { return sampleRateHz; }

    // Smoothed values jump to the targets, the LFO restarts, the filter empties, the sweep
    // centres and the meter shows the Centre target.
    void reset(const ParamValues& targets);

    // A loaded setting takes effect at once, without gliding, while the LFO, the filter and the
    // sweep keep running.
    void jumpTo(const ParamValues& values) { smoothed.snap(values); }

    // One sample: m is the mono input; returns the output sample.
    double process(double m, const ParamValues& targets);

    // `frames` samples with targets that hold still meanwhile: the same as calling process on
    // each in turn. `in` and `out` may be the same array.
    void process(const double* in, double* out, int frames, const ParamValues& targets);

    // The last processed sample's cutoff on the Centre scale (Mini::toNormalized), or the Centre
    // target since a reset with nothing processed. The host hears only a block's last value, so
    // the logarithm runs once per call here rather than every sample.
    double meter();

    double lastCutoffHz() const { return cutoffHz; }
    double lfoPhase() const { return lfo.phase; }

private:
    // What a sample needs from the smoothed values.
    struct Controls
    {
        double lfoHz; // the triangle's frequency, Range applied
        double centreHz;
        double depthOctaves;
        double q;
        VoiceGains gains;
    };

    void setPartsRate();
    Controls controls(bool rangeOn);
    // Gliding: the smoothed values still move, so the controls are refreshed every sample;
    // otherwise they are worked out once for the whole call.
    template <bool Gliding> void run(const double* in, double* out, int frames, const ParamValues& targets);

    double sampleRateHz = fallbackRateHz;
    ParamSmoother smoothed;
    Lfo lfo;
    Smoother sweep; // [-1, 1]
    CutoffLaw cutoff;
    BandPassTuning tuning;
    BandPass bandPass;
    double cutoffHz = 0.0;
    double meterValue = Mini::meterDefault;
    bool meterDue = false;                        // samples processed since meterValue was worked out
    Memo rateHz, centreHz, inputGain, outputGain; // the laws with a power in them
};

} // namespace dsp
