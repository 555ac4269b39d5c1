// The plug-in's one table of parameters and the rules every subsystem applies to it.
// Everything that crosses a boundary (host, state stream, editor, panel) is normalized to [0, 1];
// plain values exist only in the filter arithmetic, in value texts and in text entry.
#pragma once

#include <array>
#include <cstdint>

enum ParamId : std::uint32_t
{
    Rate = 0,
    Centre = 1,
    Depth = 2,
    Blend = 3,
    Resonance = 4,
    Input = 5,
    Output = 6,
    Bypass = 7,
    Waveform = 8,
    Mode = 9,
    Range = 10,
    ControlMeter = 100, // read-only; not a row of Mini::specs and outside every array
};

struct ParamSpec
{
    const char* name;
    const char* unit;     // "" for the stepped parameters
    double minValue;      // plain value at normalized 0
    double maxValue;      // plain value at normalized 1
    double defaultValue;  // normalized
    std::int32_t steps;   // 0: continuous; otherwise steps + 1 positions
};

constexpr int paramCount = 11;
constexpr int continuousParamCount = 7; // IDs 0..6, the panel's columns

// Eleven normalized values indexed by ParamId 0..10.
using ParamValues = std::array<double, paramCount>;

enum Appearance : std::int32_t
{
    Original = 0,
    Vintage = 1,
    Silver = 2,
};

namespace Mini {

constexpr std::array<ParamSpec, paramCount> specs{{
    {"Rate", "Hz", 0.05, 2.0, 0.62, 0},
    {"Centre", "Hz", 80.0, 8000.0, 0.5, 0},
    {"Depth", "oct", 0.0, 3.0, 0.4, 0},
    {"Blend", "%", 0.0, 100.0, 0.65, 0},
    {"Resonance", "Q", 0.5, 6.0, 0.27, 0},
    {"Input", "dB", -24.0, 12.0, 0.6666666666666666, 0}, // nearest double to 2/3: 0 dB
    {"Output", "dB", -24.0, 6.0, 0.8, 0},                 // 0 dB
    {"Bypass", "", 0.0, 1.0, 0.0, 1},
    {"Waveform", "", 0.0, 2.0, 0.0, 2},
    {"Mode", "", 0.0, 1.0, 1.0, 1},
    {"Range", "", 0.0, 1.0, 0.0, 1},
}};

constexpr std::array<const char*, 2> modeNames{{"Manual", "LFO"}};
constexpr std::array<const char*, 3> waveNames{{"Triangle", "Saw up", "Saw down"}};

// The control meter's fixed properties (ID 100); its plain value equals its normalized value.
constexpr const char* meterTitle = "Control meter";
constexpr double meterDefault = 0.5;

// The two exponential parameters span these ratios (maxValue / minValue); their logarithms are
// the exact doubles the inverse mappings divide by.
constexpr double rateRatio = 40.0;
constexpr double centreRatio = 100.0;
constexpr double lnRateRatio = 3.6888794541139363;
constexpr double lnCentreRatio = 4.605170185988092;

// The switches read "on" (Bypass on, Mode LFO, Range x10) at 0.5 and above; NaN reads off.
constexpr double switchThreshold = 0.5;

constexpr ParamValues defaults()
{
    ParamValues v{};
    for (int id = 0; id < paramCount; ++id)
        v[id] = specs[id].defaultValue;
    return v;
}

// True for IDs 0..10; the meter and unknown IDs are none of the eleven.
constexpr bool isParam(std::uint32_t id) { return id < paramCount; }

// NaN, infinities and negatives become 0, values above 1 become 1 (so +inf gives 0, not 1).
double clamp01(double v);
// Snaps v onto a stepped parameter's positions (halves away from zero); identity when continuous.
double quantize(std::uint32_t id, double v);
double toPlain(std::uint32_t id, double v);
double toNormalized(std::uint32_t id, double plain);

bool isOn(double v);             // Bypass, Mode (LFO) and Range (x10)
int waveIndex(double v);         // 0 Triangle, 1 Saw up, 2 Saw down
// The position a stepped parameter reads at v: waveIndex for Waveform, isOn (0 or 1) otherwise.
int position(std::uint32_t id, double v);

} // namespace Mini
