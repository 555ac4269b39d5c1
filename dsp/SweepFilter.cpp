#include "dsp/SweepFilter.h"

namespace dsp {

namespace {

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

} // namespace

void SweepFilter::setSampleRate(double hostRateHz)
{
    sampleRateHz = (std::isfinite(hostRateHz) && hostRateHz >= minRateHz) ? hostRateHz : fallbackRateHz;
    smoothingCoeff = 1.0 - std::exp(-1.0 / (paramSmoothingSeconds * sampleRateHz));
    deriveRateConstants();
}

void SweepFilter::deriveRateConstants()
{
    sweepCoeff = 1.0 - std::exp(-1.0 / (sweepSmoothingSeconds * sampleRateHz));
    ceilingHz = cutoffCeilingHz <= ceilingShareOfRate * sampleRateHz ? cutoffCeilingHz
                                                                     : ceilingShareOfRate * sampleRateHz;
    prewarpGain.forget();
}

void SweepFilter::reset(const ParamValues& targets)
{
    smoothed = targets;
    lfoPhase = 0.0;
    svfIc1 = 0.0;
    svfIc2 = 0.0;
    sweep = 0.0;
    meterValue = targets[Centre];
}

double SweepFilter::process(double m, const ParamValues& targets)
{
    if (!std::isfinite(m))
        m = 0.0;

    for (std::size_t id = Rate; id <= Output; ++id) // the seven continuous parameters
        smoothed[id] = smoothed[id] + (targets[id] - smoothed[id]) * smoothingCoeff;

    // LFO value from the phase before it advances; the triangle starts at its lowest point.
    const int wave = Mini::waveIndex(targets[Waveform]);
    const double p = lfoPhase;
    const double lfo = wave == 0 ? 1.0 - 4.0 * std::fabs(p - 0.5) : wave == 1 ? 2.0 * p - 1.0 : 1.0 - 2.0 * p;

    if (rateHz.stale(smoothed[Rate]))
        rateHz.value = Mini::toPlain(Rate, smoothed[Rate]);
    double lfoHz = rateHz.value;
    if (Mini::isOn(targets[Range]))
        lfoHz = rangeMultiplier * lfoHz;
    if (wave != 0)
        lfoHz = 2.0 * lfoHz; // a saw ramp lasts half a triangle period, with the same slope
    const double advanced = p + lfoHz / sampleRateHz;
    lfoPhase = advanced - std::floor(advanced);

    const double u = Mini::isOn(targets[Mode]) ? lfo : 0.0;
    sweep = sweep + (u - sweep) * sweepCoeff;

    if (centreHz.stale(smoothed[Centre]))
        centreHz.value = Mini::toPlain(Centre, smoothed[Centre]);
    const double sweepExponent = Mini::toPlain(Depth, smoothed[Depth]) * sweep;
    if (sweepFactor.stale(sweepExponent))
        sweepFactor.value = std::pow(2.0, sweepExponent);
    double f = centreHz.value * sweepFactor.value;
    f = std::fmax(f, cutoffFloorHz);
    f = f <= ceilingHz ? f : ceilingHz;
    cutoffHz = f;

    if (prewarpGain.stale(f))
        prewarpGain.value = std::tan(pi * f / sampleRateHz);
    const double g = prewarpGain.value;
    const double k = 1.0 / Mini::toPlain(Resonance, smoothed[Resonance]);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;

    const double x = m < -inputLimit ? -inputLimit : (m > inputLimit ? inputLimit : m);
    if (inputGain.stale(smoothed[Input]))
        inputGain.value = dbToGain(Mini::toPlain(Input, smoothed[Input]));
    const double xg = x * inputGain.value;

    const double e = xg - svfIc2;
    const double bp = a1 * svfIc1 + a2 * e;
    const double lp = svfIc2 + a2 * svfIc1 + a3 * e;
    svfIc1 = 2.0 * bp - svfIc1;
    svfIc2 = 2.0 * lp - svfIc2;

    const double b = smoothed[Blend];
    double y = (1.0 - b) * xg + b * k * bp;

    if (outputGain.stale(smoothed[Output]))
        outputGain.value = dbToGain(Mini::toPlain(Output, smoothed[Output]));
    y = y * outputGain.value;

    if (!std::isfinite(y))
    {
        y = 0.0;
        svfIc1 = 0.0;
        svfIc2 = 0.0;
    }
    return y;
}

void SweepFilter::updateMeter()
{
    meterValue = Mini::toNormalized(Centre, cutoffHz);
}

} // namespace dsp
