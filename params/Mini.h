// The plug-in's one table of parameters and the rules every subsystem applies to it.
// Everything that crosses a boundary (host, state stream, editor, panel) is normalized to [0, 1];
// plain values exist only in the filter arithmetic, in value texts and in text entry.
#pragma once

#include "params/PanelSetting.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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
    const char* meaning;                               // what it does, in a line, for hosts to show beside the control
};

constexpr int paramCount = 11;
constexpr int continuousParamCount = 7; // IDs 0..6, the panel's columns

// Eleven normalized values indexed by ParamId 0..10.
using ParamValues = std::array<double, paramCount>;

namespace Mini {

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
    ControlMeter = 100, // read-only; not a row of specs and outside every array
};

constexpr Curve linear{Curve::Linear};
constexpr Curve stepped{Curve::Stepped};
constexpr Curve logarithmic(double ratio, double lnRatio) { return {Curve::Logarithmic, ratio, lnRatio}; }

constexpr std::array<ParamSpec, paramCount> specs{{
    // clang-format off
    {"Rate", "Hz", 0.05, 2.0, 0.62, 0, logarithmic(40.0, 3.6888794541139363), {},
     "Speed of the LFO that sweeps the filter, ten times faster at Range x10"},
    {"Centre", "Hz", 80.0, 8000.0, 0.5, 0, logarithmic(100.0, 4.605170185988092), {},
     "Centre frequency of the filter sweep"},
    {"Depth", "oct", 0.0, 3.0, 0.4, 0, linear, {}, "How far the LFO sweeps the filter around the Centre, in octaves"},
    {"Blend", "%", 0.0, 100.0, 0.65, 0, linear, {}, "Mix of the filtered and the dry signal"},
    {"Resonance", "Q", 0.5, 6.0, 0.27, 0, linear, {}, "Resonance (Q) of the band-pass filter"},
    {"Input", "dB", -24.0, 12.0, 0.6666666666666666, 0, linear, {}, // nearest double to 2/3: 0 dB
     "Gain before the filter"},
    {"Output", "dB", -24.0, 6.0, 0.8, 0, linear, {}, "Gain after the blend"}, // 0 dB
    {"Bypass", "", 0.0, 1.0, 0.0, 1, stepped, {"Off", "On"}, "Passes the input through unchanged"},
    {"Waveform", "", 0.0, 2.0, 0.0, 2, stepped, {"Triangle", "Saw up", "Saw down"}, "Shape of the LFO"},
    {"Mode", "", 0.0, 1.0, 1.0, 1, stepped, {"Manual", "LFO"},
     "Whether the LFO sweeps the filter or it stays at the Centre (Manual)"},
    {"Range", "", 0.0, 1.0, 0.0, 1, stepped, {"x1", "x10"}, "The LFO's rate as set, or ten times it"},
    // clang-format on
}};

// ln x for x >= 1 at compile time, worked out in long double so that it rounds to the nearest
// double: halvings bring x below 4/3, where ln x = 2 atanh z = 2 (z + z^3/3 + z^5/5 + ...) with
// z = (x - 1) / (x + 1) < 1/7, and ln 2 = 2 atanh(1/3).
constexpr long double atanhSeries(long double z)
{
    long double sum = 0, power = z;
    for (int k = 1; k < 80; k += 2, power *= z * z)
        sum += power / k;
    return sum;
}
constexpr double lnAtLeastOne(double x)
{
    int halvings = 0;
    long double rest = x;
    for (; rest > 4.0L / 3.0L; rest /= 2)
        ++halvings;
    return static_cast<double>(2 * (halvings * atanhSeries(1.0L / 3.0L) + atanhSeries((rest - 1) / (rest + 1))));
}

// A row's fields agree: a stepped row and only a stepped row has steps, and names each of its
// positions; a logarithmic row's ratio is its range's, and its lnRatio that ratio's logarithm.
// Every row says what it does.
constexpr bool rowAgrees(const ParamSpec& s)
{
    if (s.meaning == nullptr || *s.meaning == '\0')
        return false;
    if ((s.curve.kind == Curve::Stepped) != (s.steps > 0) || s.steps >= maxPositions)
        return false;
    for (int i = 0; i < maxPositions; ++i)
        if ((s.positions[i] != nullptr) != (s.curve.kind == Curve::Stepped && i <= s.steps))
            return false;
    if (s.curve.kind != Curve::Logarithmic)
        return true;
    return s.curve.ratio == s.maxValue / s.minValue && s.curve.lnRatio == lnAtLeastOne(s.curve.ratio);
}
static_assert([] {
    for (const ParamSpec& s : specs)
        if (!rowAgrees(s))
            return false;
    return true;
}());

// The control meter's fixed properties (ID 100); its plain value equals its normalized value.
constexpr const char* meterTitle = "Control meter";
constexpr const char* meterMeaning = "Where the filter is now, on the Centre's scale from 0 (80 Hz) to 1 (8000 Hz)";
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

// Two values (float or double) are the same when every bit is: a NaN (a host may set one)
// equals itself, and -0 differs from +0. A value that has not changed by this rule needs no new
// work anywhere.
template <typename Number> bool sameBits(Number a, Number b)
{
    static_assert(std::is_same_v<Number, float> || std::is_same_v<Number, double>);
    using Bits = std::conditional_t<std::is_same_v<Number, float>, std::uint32_t, std::uint64_t>;
    static_assert(sizeof(Bits) == sizeof(Number));
    Bits x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// True for IDs 0..10; the meter and unknown IDs are none of the eleven.
constexpr bool isParam(std::uint32_t id) { return id < paramCount; }

// NaN, infinities and negatives become 0, values above 1 become 1 (so +inf gives 0, not 1).
double clamp01(double v);
// Snaps v onto a stepped parameter's positions (halves away from zero); identity when continuous.
double quantize(std::uint32_t id, double v);
// A value as the engine takes it, from a host, the panel or a port: clamp01, then quantize.
double cleaned(std::uint32_t id, double v);
double toPlain(std::uint32_t id, double v);
double toNormalized(std::uint32_t id, double plain);

bool isOn(double v); // a two-position switch: Bypass on, Mode LFO, Range x10
// The position a stepped parameter reads at v: a two-position switch by isOn, so NaN reads 0 and
// +inf reads 1; Waveform by round(2 clamp01(v)), halves away from zero.
int position(std::uint32_t id, double v);
// The name of that position in the table; only for the stepped parameters.
const char* positionName(std::uint32_t id, double v);

} // namespace Mini
