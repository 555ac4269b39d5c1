// The built-in material: a sustained sawtooth chord over a bed of pink noise, stereo, 48 kHz.
// The chord's dense ladder of harmonics and the noise's even spread make the swept band-pass
// show in a spectrogram as a bright band moving up and down. The voices are panned but never
// detuned between the channels: the plug-in filters the mono sum, where a detune would beat.
#pragma once

#include "render/AudioSource.h"

#include <array>
#include <cstdint>

class DemoSignal : public AudioSource
{
public:
    static constexpr double rateHz = 48000.0;
    static constexpr double lengthSeconds = 6.0;

    int channels() const override { return 2; }
    double sampleRateHz() const override { return rateHz; }
    long long frames() const override { return totalFrames; }
    int read(float* interleaved, int count, std::string& error) override;

private:
    static constexpr long long totalFrames = static_cast<long long>(rateHz * lengthSeconds);
    static constexpr int voices = 4;

    double pinkNoise();

    long long position = 0;
    std::array<double, voices> phases{};
    std::uint32_t noiseState = 1; // fixed seed: every render of the demo is the same
    std::array<double, 3> pinkPoles{};
};
