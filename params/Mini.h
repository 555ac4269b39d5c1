// The plug-in's one table of parameters and the rules every subsystem applies to it.
// Everything that crosses a boundary (host, state stream, editor, panel) is normalized to [0, 1];
// plain values exist only in the filter arithmetic, in value texts and in text entry.
#pragma once

#include <array>
#include <cstddef>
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

// How a normalized value c in [0, 1] maps to the plain value.
struct Curve
{
    enum Kind : std::uint8_t
    {
        Linear,      // (maxValue - minValue) c + minValue
        Logarithmic, // minValue ratio^c
        Stepped,     // linear, read as steps + 1 named positions
    } kind;
    double ratio = 1.0;   // Logarithmic: maxValue / minValue
    double lnRatio = 0.0; // Logarithmic: ln(ratio), the exact double the inverse mapping divides by
};

// Waveform's three positions are the most any switch has.
constexpr int maxPositions = 3;

struct ParamSpec
{
    const char* name;
    const char* unit;    // "" for the stepped parameters
    double minValue;     // plain value at normalized 0
    double maxValue;     // plain value at normalized 1
    double defaultValue; // normalized
    std::int32_t steps;  // 0: continuous; otherwise steps + 1 positions
    Curve curve;
    std::array<const char*, maxPositions> positions{}; // Stepped: the name of each position, in order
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

constexpr Curve linear{Curve::Linear};
constexpr Curve stepped{Curve::Stepped};
constexpr Curve logarithmic(double ratio, double lnRatio) { return {Curve::Logarithmic, ratio, lnRatio}; }

constexpr std::array<ParamSpec, paramCount> specs{{
    {"Rate", "Hz", 0.05, 2.0, 0.62, 0, logarithmic(40.0, 3.6888794541139363)},
    {"Centre", "Hz", 80.0, 8000.0, 0.5, 0, logarithmic(100.0, 4.605170185988092)},
    {"Depth", "oct", 0.0, 3.0, 0.4, 0, linear},
    {"Blend", "%", 0.0, 100.0, 0.65, 0, linear},
    {"Resonance", "Q", 0.5, 6.0, 0.27, 0, linear},
    {"Input", "dB", -24.0, 12.0, 0.6666666666666666, 0, linear}, // nearest double to 2/3: 0 dB
    {"Output", "dB", -24.0, 6.0, 0.8, 0, linear},                // 0 dB
    {"Bypass", "", 0.0, 1.0, 0.0, 1, stepped, {"Off", "On"}},
    {"Waveform", "", 0.0, 2.0, 0.0, 2, stepped, {"Triangle", "Saw up", "Saw down"}},
    {"Mode", "", 0.0, 1.0, 1.0, 1, stepped, {"Manual", "LFO"}},
    {"Range", "", 0.0, 1.0, 0.0, 1, stepped, {"x1", "x10"}},
}};

// A row's fields agree: a stepped row and only a stepped row has steps, and names each of its
// positions; a logarithmic row's ratio is its range's.
constexpr bool rowAgrees(const ParamSpec& s)
{
    if ((s.curve.kind == Curve::Stepped) != (s.steps > 0) || s.steps >= maxPositions)
        return false;
    for (int i = 0; i < maxPositions; ++i)
        if ((s.positions[i] != nullptr) != (s.curve.kind == Curve::Stepped && i <= s.steps))
            return false;
    return s.curve.kind != Curve::Logarithmic || s.curve.ratio == s.maxValue / s.minValue;
}
static_assert([] {
    for (const ParamSpec& s : specs)
        if (!rowAgrees(s))
            return false;
    return true;
}());

// The position names of a stepped row, exactly as many as it has positions.
template <std::uint32_t id> constexpr std::array<const char*, specs[id].steps + 1> positionNames()
{
    std::array<const char*, specs[id].steps + 1> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = specs[id].positions[i];
    return names;
}
constexpr std::array<const char*, 2> modeNames = positionNames<Mode>();
constexpr std::array<const char*, 3> waveNames = positionNames<Waveform>();

// The control meter's fixed properties (ID 100); its plain value equals its normalized value.
constexpr const char* meterTitle = "Control meter";
constexpr double meterDefault = 0.5;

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

bool isOn(double v); // a two-position switch: Bypass on, Mode LFO, Range x10
// The position a stepped parameter reads at v: a two-position switch by isOn, so NaN reads 0 and
// +inf reads 1; Waveform by round(2 clamp01(v)), halves away from zero.
int position(std::uint32_t id, double v);
// The name of that position in the table; only for the stepped parameters.
const char* positionName(std::uint32_t id, double v);

} // namespace Mini
