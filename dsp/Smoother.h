// One-pole smoothing toward a target, for the parameter glide and for the sweep:
//   value <- value + (target - value) coeff,   coeff = 1 - exp(-1 / (tau fs))
// After a step of the target the value has covered 1 - 1/e (63 %) of it in tau seconds. The
// recursion is stable for every coeff in [0, 1], so the target may jump at any sample.
#pragma once

#include "params/Mini.h"

#include <cmath>
#include <cstddef>

namespace dsp {

inline double smoothingCoefficient(double timeConstantSeconds, double sampleRateHz)
{
    return 1.0 - std::exp(-1.0 / (timeConstantSeconds * sampleRateHz));
}

inline double smoothingStep(double value, double target, double coeff) { return value + (target - value) * coeff; }

struct Smoother
{
    double value = 0.0;
    double coeff = 0.0;

    void setTimeConstant(double seconds, double sampleRateHz) { coeff = smoothingCoefficient(seconds, sampleRateHz); }
    void snap(double v) { value = v; }
    double step(double target) { return value = smoothingStep(value, target, coeff); }
    // A step that leaves every bit in place is a fixed point: while the target holds still,
    // every later step leaves them too, so the caller may skip the steps. Bits, not ==, so that
    // a step turning -0 into +0 still counts as a change.
    bool atRest(double target) const { return Mini::sameBits(smoothingStep(value, target, coeff), value); }
};

// The continuous parameters, Rate to Output, each smoothed toward its target with one time
// constant. The switches are not smoothed: their entries change only with a snap, and the signal
// path reads the switches from their targets.
struct ParamSmoother
{
    ParamValues values = Mini::defaults();
    double coeff = 0.0; // 0 until a time constant is set: the values hold still

    void setTimeConstant(double seconds, double sampleRateHz) { coeff = smoothingCoefficient(seconds, sampleRateHz); }
    void snap(const ParamValues& targets) { values = targets; }

    void step(const ParamValues& targets)
    {
        for (std::size_t id = 0; id < continuousParamCount; ++id)
            values[id] = smoothingStep(values[id], targets[id], coeff);
    }

    bool atRest(const ParamValues& targets) const
    {
        for (std::size_t id = 0; id < continuousParamCount; ++id)
            if (!Mini::sameBits(smoothingStep(values[id], targets[id], coeff), values[id]))
                return false;
        return true;
    }
};

} // namespace dsp
