// Panel points under the mouse for the editor tests of every platform: one on each of the eleven
// controls that stand for a parameter, and points where no parameter lies.
#pragma once

#include "params/Mini.h"

#include <cstdint>

namespace edtest {

struct ControlPoint
{
    int x, y;
    std::uint32_t id;
};

// clang-format off
inline constexpr ControlPoint controlPoints[] = {
    {90, 280, Mini::Rate},  {206, 280, Mini::Centre},   {322, 280, Mini::Depth}, {438, 280, Mini::Blend},
    {554, 280, Mini::Resonance}, {670, 280, Mini::Input}, {786, 280, Mini::Output},
    {100, 410, Mini::Mode}, {300, 410, Mini::Waveform}, {450, 410, Mini::Range}, {750, 410, Mini::Bypass},
};
// clang-format on

struct PanelPoint
{
    int x, y;
    const char* what;
};

inline constexpr PanelPoint backgroundPoints[] = {
    {320, 5, "the rim"},     {150, 280, "between two columns"}, {200, 410, "between two switch keys"},
    {620, 440, "the meter"}, {700, 60, "a look selector key"},  {200, 140, "a preset key"},
};

} // namespace edtest
