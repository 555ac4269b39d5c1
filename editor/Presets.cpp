#include "editor/Presets.h"

#include <cmath>

namespace Mini {

namespace {

// Only the parameters a preset moves away from the defaults are listed with it.
struct Change
{
    ParamId id;
    double value;
};

ParamValues defaultsWith(std::initializer_list<Change> changes)
{
    ParamValues v = defaults();
    for (const Change& c : changes)
        v[c.id] = c.value;
    return v;
}

} // namespace

const std::array<Preset, 5> presets{{
    {L"01  SWEEP", defaultsWith({})},
    {L"02  PEDAL", defaultsWith({{Blend, 1.0}, {Mode, 0.0}})},
    {L"03  FAST", defaultsWith({{Rate, 0.4}, {Depth, 0.2}, {Range, 1.0}})},
    {L"04  RISE", defaultsWith({{Blend, 0.9}, {Waveform, 0.5}})},
    {L"05  FALL", defaultsWith({{Depth, 0.6}, {Resonance, 0.7}, {Waveform, 1.0}})},
}};

std::string titleText(const Preset& preset)
{
    std::string text;
    for (const wchar_t* c = preset.title; *c; ++c)
        text += static_cast<char>(*c);
    return text;
}

int findPreset(const ParamValues& values)
{
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        bool match = true;
        for (int id = 0; id < paramCount && match; ++id)
            match = std::fabs(presets[i].values[id] - values[id]) <= presetTolerance;
        if (match)
            return static_cast<int>(i);
    }
    return -1;
}

Hardware::PresetKeys presetKeys(const ParamValues& values)
{
    static_assert(std::tuple_size_v<decltype(presets)> == Hardware::Layout::presetKeyCount, "one key per preset");
    Hardware::PresetKeys keys{};
    for (std::size_t i = 0; i < presets.size(); ++i)
        keys.titles[i] = presets[i].title;
    keys.lit = findPreset(values);
    return keys;
}

} // namespace Mini
