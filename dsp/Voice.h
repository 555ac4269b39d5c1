// What one input sample goes through around the band-pass: the limit and the input gain, the
// blend of the dry signal with the band-pass output, and the output gain. A non-finite input is
// silence; a non-finite output (only infinite intermediate values can give one) is 0 and empties
// the band-pass, which then starts again from silence.
#pragma once

#include "dsp/BandPass.h"

#include <cmath>

namespace dsp {

// Input samples beyond about +30 dBFS are limited before the gain: whatever a host sends, the
// band-pass's states stay within reach of the output guard.
constexpr double inputLimit = 32.0;

struct VoiceGains
{
    double input;
    double dry; // 1 - Blend
    double wet; // Blend k: the band-pass output, times k, peaks at 1
    double output;
};

inline double voice(double m, const BandPass::Coefficients& a, const VoiceGains& g, BandPass& filter)
{
    if (!std::isfinite(m))
        m = 0.0;
    const double x = m < -inputLimit ? -inputLimit : (m > inputLimit ? inputLimit : m);
    const double xg = x * g.input;
    const double bp = filter.process(xg, a);
    double y = (g.dry * xg + g.wet * bp) * g.output;
    if (!std::isfinite(y))
    {
        y = 0.0;
        filter.reset();
    }
    return y;
}

} // namespace dsp
