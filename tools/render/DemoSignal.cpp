#include "render/DemoSignal.h"

#include <algorithm>
#include <cmath>

namespace {

// A minor seventh chord from A2.
constexpr std::array<double, 4> chordHz{{110.0, 130.8128, 164.8138, 195.9977}};
constexpr double voiceGain = 0.12;   // the chord peaks near -7 dBFS
constexpr double noiseGain = 0.03;   // the pink filter's output has an RMS near 1.7: about -26 dBFS
constexpr double panNear = 0.7;      // voices alternate 70/30 between left and right
constexpr double fadeSeconds = 0.02; // no clicks at either end

// PolyBLEP correction: rounds the saw's step over one sample so that it does not alias.
double blep(double phase, double increment)
{
    if (phase < increment)
    {
        const double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - increment)
    {
        const double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double saw(double& phase, double increment)
{
    const double value = 2.0 * phase - 1.0 - blep(phase, increment);
    phase += increment;
    phase -= std::floor(phase);
    return value;
}

} // namespace

// White noise from a 32-bit LCG through Paul Kellet's economy three-pole pink filter
// (within about 0.5 dB of -3 dB/octave above 40 Hz at 48 kHz).
double DemoSignal::pinkNoise()
{
    noiseState = noiseState * 1664525u + 1013904223u;
    const double white = static_cast<double>(noiseState) / 2147483648.0 - 1.0;
    pinkPoles[0] = 0.99765 * pinkPoles[0] + white * 0.0990;
    pinkPoles[1] = 0.96300 * pinkPoles[1] + white * 0.2965;
    pinkPoles[2] = 0.57000 * pinkPoles[2] + white * 1.0526;
    return pinkPoles[0] + pinkPoles[1] + pinkPoles[2] + white * 0.1848;
}

int DemoSignal::read(float* interleaved, int count, std::string& /*error*/) // it never fails
{
    const int n = static_cast<int>(std::min<long long>(count, totalFrames - position));
    const double fadeFrames = fadeSeconds * rateHz;
    for (int k = 0; k < n; ++k, ++position)
    {
        const double noise = noiseGain * pinkNoise();
        double left = noise;
        double right = noise;
        for (int v = 0; v < voices; ++v)
        {
            const double s = voiceGain * saw(phases[v], chordHz[v] / rateHz);
            const double pan = v % 2 == 0 ? panNear : 1.0 - panNear;
            left += 2.0 * pan * s;
            right += 2.0 * (1.0 - pan) * s;
        }
        const double fromEnd = static_cast<double>(totalFrames - position);
        const double fade = std::min({1.0, static_cast<double>(position) / fadeFrames, fromEnd / fadeFrames});
        interleaved[2 * static_cast<std::size_t>(k)] = static_cast<float>(left * fade);
        interleaved[2 * static_cast<std::size_t>(k) + 1] = static_cast<float>(right * fade);
    }
    return n;
}
