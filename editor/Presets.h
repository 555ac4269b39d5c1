// The five preset keys of the panel: constant settings of the eleven parameters, recalled by
// the editor through the normal host edit path. They are not a host program list.
#pragma once

#include "params/Mini.h"
#include "skin/Skin.h"

#include <array>
#include <string>

struct Preset
{
    const wchar_t* title; // key label
    ParamValues values;   // normalized, already clean and on their step grids
};

namespace Mini {

// Key order, left to right. SWEEP is exactly the table defaults.
extern const std::array<Preset, 5> presets;

// Two settings match when every value is within this of the preset's; float round trips
// through a host stay far inside it.
constexpr double presetTolerance = 1e-5;

// A preset's title as 8-bit text, for file names and plug-in data (the titles are ASCII).
std::string titleText(const Preset& preset);

// Index of the preset the values equal (Bypass included), or -1.
int findPreset(const ParamValues& values);

// The preset keys as the panel shows them for these values: every title, the matching one lit.
Hardware::PresetKeys presetKeys(const ParamValues& values);

} // namespace Mini
