// The parts of the panel that values move: each preset key's face (its caption, and the lamp when
// lit), each column's knob pointer or fader handle and its readout, each switch key's label, the
// rocker's switch and the meter's needle. Everything else belongs to the look's static layer
// (Skin), which no value changes; a frame is that layer with the moving parts drawn over it.
#pragma once

#include "skin/DeviceScale.h"
#include "skin/Layout.h"

#include <array>

namespace Hardware {

struct MovingPart
{
    enum class Kind
    {
        PresetKey, // index: the preset key
        Control,   // index: the column
        Readout,   // index: the column
        SwitchKey, // index: in Layout::switchKeys
        Rocker,
        Needle
    };
    Kind kind;
    int index = 0;
};

// Every device pixel the part may touch at `scale` in `appearance`, for values in 0..1.
PixelRect area(const MovingPart& part, int appearance, const DeviceScale& scale);

// All of them, in the order a frame draws them.
constexpr std::size_t movingPartCount =
    Layout::presetKeyCount + 2 * Layout::columnCount + Layout::switchKeys.size() + 2;
constexpr std::array<MovingPart, movingPartCount> movingParts = [] {
    std::array<MovingPart, movingPartCount> parts{};
    std::size_t n = 0;
    for (int j = 0; j < Layout::presetKeyCount; ++j)
        parts[n++] = {MovingPart::Kind::PresetKey, j};
    for (int k = 0; k < Layout::columnCount; ++k)
    {
        parts[n++] = {MovingPart::Kind::Control, k};
        parts[n++] = {MovingPart::Kind::Readout, k};
    }
    for (int i = 0; i < static_cast<int>(Layout::switchKeys.size()); ++i)
        parts[n++] = {MovingPart::Kind::SwitchKey, i};
    parts[n++] = {MovingPart::Kind::Rocker};
    parts[n++] = {MovingPart::Kind::Needle};
    return parts;
}();

} // namespace Hardware
