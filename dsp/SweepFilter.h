// The per-sample signal path: parameter smoothing, the LFO, the swept cutoff and a resonant
// band-pass, blended with the dry signal between an input and an output gain.
//
// Filter: a two-integrator state-variable filter discretised with the trapezoidal rule
// (zero-delay feedback, Zavalishin's "The Art of VA Filter Design", ch. 4), g = tan(pi F / fs).
// The band-pass output is scaled by k = 1/Q so its gain at F is exactly 1 for any resonance.
// The structure stays stable for any positive g and k, so the cutoff may be modulated at audio
// rate; here it moves at most by the LFO rounded off by a 3 ms smoother.
//
// The output is defined to the bit by the per-sample equations below, so nothing here flushes
// denormals or approximates a transcendental. What the per-sample equations recompute from
// unchanged inputs is memoised instead (see Memo): same bits, far fewer pow/tan/exp/log calls.
// Within a block the targets hold still, so once the smoothed values have reached a fixed point
// everything that depends only on them is worked out once per block, and while the cutoff rests
// (Manual mode, sweep settled) so are the filter coefficients. The control path never hears the
// audio, so a moving cutoff's coefficients are worked out a stretch of samples ahead of the
// filter: the pow and tan calls of neighbouring samples then overlap.
#pragma once

#include "params/Mini.h"

#include <cmath>
#include <limits>

namespace dsp {

// The result of a pure function for the last argument seen. A hit returns the very bits a
// recomputation would, so memoising keeps the output exact.
struct Memo
{
    double arg = std::numeric_limits<double>::quiet_NaN(); // NaN matches nothing: first use computes
    double value = 0.0;

    // True when x differs from the remembered argument; the caller then stores the new value.
    bool stale(double x)
    {
        if (x == arg)
            return false;
        arg = x;
        return true;
    }
    void forget() { arg = std::numeric_limits<double>::quiet_NaN(); }
};

struct SweepFilter
{
    // Host rates below this (and non-finite ones) run the filter at fallbackRateHz.
    static constexpr double minRateHz = 8000.0;
    static constexpr double fallbackRateHz = 44100.0;
    static constexpr double paramSmoothingSeconds = 0.005;
    static constexpr double sweepSmoothingSeconds = 0.003;
    static constexpr double cutoffFloorHz = 30.0;
    // The ceiling keeps tan(pi F / fs) well away from its pole: 16 kHz, or 0.4 fs below 40 kHz.
    static constexpr double cutoffCeilingHz = 16000.0;
    static constexpr double ceilingShareOfRate = 0.4;
    // Input samples beyond about +30 dBFS are limited before the gain.
    static constexpr double inputLimit = 32.0;
    static constexpr double rangeMultiplier = 10.0;  // Range x10
    static constexpr double pi = 3.14159265358979323846;

    ParamValues smoothed = Mini::defaults();
    double sampleRateHz = fallbackRateHz;
    double smoothingCoeff = 0.0; // stays 0 until the first setSampleRate: values hold still
    double lfoPhase = 0.0;       // cycles, [0, 1)
    double svfIc1 = 0.0;
    double svfIc2 = 0.0;
    double sweep = 0.0;          // smoothed modulation, [-1, 1]
    double meterValue = Mini::meterDefault;

    SweepFilter() { deriveRateConstants(); }

    // Guards the host's rate and sets the rate-dependent constants.
    void setSampleRate(double hostRateHz);

    // Smoothed values jump to the targets, the LFO restarts, the filter empties, the sweep
    // centres and the meter shows the Centre target.
    void reset(const ParamValues& targets);

    // One sample: m is the mono input; returns the output sample.
    double process(double m, const ParamValues& targets);

    // `frames` samples with targets that hold still meanwhile: the same as calling process on
    // each in turn. `in` and `out` may be the same array.
    void process(const double* in, double* out, int frames, const ParamValues& targets);

    // Sets meterValue from the last processed sample's cutoff. Only the block's last value is
    // reported, so the logarithm runs once per block rather than every sample.
    void updateMeter();

    double lastCutoffHz() const { return cutoffHz; }

private:
    // What a sample needs from the smoothed values and the switches.
    struct Controls
    {
        double phaseStep;    // LFO cycles per sample
        double centreHz;
        double depthOctaves;
        double k;            // 1/Q
        double inputGain;
        double dryShare;     // 1 - b
        double wetShare;     // b k
        double outputGain;
    };

    // The band-pass coefficients, for one sample or a stretch of them.
    struct Coefficients
    {
        double a1, a2, a3;
    };

    void deriveRateConstants();
    Controls controls(int wave, bool rangeOn);
    double cutoffFor(double sweepNow, const Controls& c);
    Coefficients coefficientsFor(double f, double k);
    static double filterSample(double m, const Coefficients& a, const Controls& c, double& ic1, double& ic2);
    // Gliding: the smoothed values still move, so the controls are refreshed every sample;
    // otherwise they are worked out once for the whole call.
    template <bool Gliding>
    void run(const double* in, double* out, int frames, const ParamValues& targets);

    double sweepCoeff = 0.0; // 3 ms one-pole step; depends only on the rate
    double ceilingHz = cutoffCeilingHz;
    double cutoffHz = 0.0;

    Memo rateHz, phaseStep, centreHz, sweepFactor, inputGain, outputGain, prewarpGain;
    // The band-pass coefficients for the last (g, k) seen.
    double coeffG = std::numeric_limits<double>::quiet_NaN(), coeffK = 0.0;
    Coefficients coeffs{};
};

} // namespace dsp
