#include "dsp/SweepFilter.h"

#include <algorithm>
#include <cmath>

namespace dsp {

namespace {

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

} // namespace

void SweepFilter::setSampleRate(double hostRateHz)
{
    sampleRateHz = (std::isfinite(hostRateHz) && hostRateHz >= minRateHz) ? hostRateHz : fallbackRateHz;
    smoothed.setTimeConstant(paramSmoothingSeconds, sampleRateHz);
    setPartsRate();
}

void SweepFilter::setPartsRate()
{
    lfo.setSampleRate(sampleRateHz);
    sweep.setTimeConstant(sweepSmoothingSeconds, sampleRateHz);
    cutoff.setSampleRate(sampleRateHz);
    tuning.setSampleRate(sampleRateHz);
}

void SweepFilter::reset(const ParamValues& targets)
{
    smoothed.snap(targets);
    lfo.reset();
    sweep.snap(0.0);
    bandPass.reset();
    meterValue = targets[Mini::Centre];
    meterDue = false;
}

double SweepFilter::process(double m, const ParamValues& targets)
{
    double y;
    process(&m, &y, 1, targets);
    return y;
}

void SweepFilter::process(const double* in, double* out, int frames, const ParamValues& targets)
{
    if (smoothed.atRest(targets))
        run<false>(in, out, frames, targets);
    else
        run<true>(in, out, frames, targets);
}

inline SweepFilter::Controls SweepFilter::controls(bool rangeOn)
{
    const ParamValues& v = smoothed.values;
    Controls c;
    const double baseHz = rateHz(v[Mini::Rate], [](double x) { return Mini::toPlain(Mini::Rate, x); });
    c.lfoHz = rangeOn ? rangeMultiplier * baseHz : baseHz;
    c.centreHz = centreHz(v[Mini::Centre], [](double x) { return Mini::toPlain(Mini::Centre, x); });
    c.depthOctaves = Mini::toPlain(Mini::Depth, v[Mini::Depth]);
    c.q = Mini::toPlain(Mini::Resonance, v[Mini::Resonance]);
    c.gains.input = inputGain(v[Mini::Input], [](double x) { return dbToGain(Mini::toPlain(Mini::Input, x)); });
    c.gains.dry = 1.0 - v[Mini::Blend];
    c.gains.wet = v[Mini::Blend] * tuning.damping(c.q);
    c.gains.output = outputGain(v[Mini::Output], [](double x) { return dbToGain(Mini::toPlain(Mini::Output, x)); });
    return c;
}

template <bool Gliding> void SweepFilter::run(const double* in, double* out, int frames, const ParamValues& targets)
{
    const ParamValues goals = targets; // a copy, which the smoothing's stores cannot touch
    const auto shape = static_cast<Lfo::Shape>(Mini::position(Mini::Waveform, goals[Mini::Waveform]));
    const bool lfoOn = Mini::isOn(goals[Mini::Mode]);
    const bool rangeOn = Mini::isOn(goals[Mini::Range]);

    constexpr int stretchFrames = 64;
    BandPass::Coefficients ahead[stretchFrames];
    VoiceGains aheadGains[Gliding ? stretchFrames : 1];
    BandPass filter = bandPass; // a copy, which no store to `out` can reach: it stays in registers

    Controls c = controls(rangeOn);
    lfo.set(shape, c.lfoHz);
    for (int start = 0; start < frames; start += stretchFrames)
    {
        const int count = std::min(frames - start, stretchFrames);

        // Manual mode with the sweep at rest: the cutoff stays put and only the phase moves on.
        if (!Gliding && !lfoOn && sweep.atRest(0.0))
        {
            cutoffHz = cutoff.hz(c.centreHz, c.depthOctaves * sweep.value);
            const BandPass::Coefficients a = tuning(cutoffHz, c.q);
            for (int n = 0; n < count; ++n)
            {
                lfo.advance();
                out[start + n] = voice(in[start + n], a, c.gains, filter);
            }
            continue;
        }

        for (int n = 0; n < count; ++n)
        {
            if constexpr (Gliding)
            {
                smoothed.step(goals);
                c = controls(rangeOn);
                lfo.set(shape, c.lfoHz);
                aheadGains[n] = c.gains;
            }
            const double lfoValue = lfo.next();
            sweep.step(lfoOn ? lfoValue : 0.0);
            cutoffHz = cutoff.hz(c.centreHz, c.depthOctaves * sweep.value);
            ahead[n] = tuning(cutoffHz, c.q);
        }
        for (int n = 0; n < count; ++n)
            out[start + n] = voice(in[start + n], ahead[n], Gliding ? aheadGains[n] : c.gains, filter);
    }
    bandPass = filter;
    if (frames > 0)
        meterDue = true;
}

double SweepFilter::meter()
{
    if (meterDue)
        meterValue = Mini::toNormalized(Mini::Centre, cutoffHz);
    meterDue = false;
    return meterValue;
}

} // namespace dsp
