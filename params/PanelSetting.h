// The panel's look and the size the user chose for it: what every format keeps for the user and
// saves with the host's project (the VST 3 controller state, the LV2 plug-in's state), and what
// the panel shows. Plain C++, no format in it.
#pragma once

#include <cstdint>

namespace Mini {

enum Appearance : std::int32_t
{
    Original = 0,
    Vintage = 1,
    Silver = 2,
};
constexpr int appearanceCount = 3;
constexpr bool isAppearance(std::int32_t look) { return look >= Original && look < appearanceCount; }

// The size as the user chose it: a zoom on top of the host's content scale, from half the
// panel's size to four times it.
constexpr double defaultEditorZoom = 1.0;
constexpr double smallestEditorZoom = 0.5;
constexpr double largestEditorZoom = 4.0;
// Finite and within [smallestEditorZoom, largestEditorZoom].
constexpr bool isEditorZoom(double zoom) { return zoom >= smallestEditorZoom && zoom <= largestEditorZoom; }

struct PanelSetting
{
    std::int32_t look = Original; // a Mini::Appearance once valid
    double zoom = defaultEditorZoom;

    // One the panel can show: the look one of the three, the zoom within its bounds. Anything
    // else, as from a damaged or foreign state, is refused.
    constexpr bool valid() const { return isAppearance(look) && isEditorZoom(zoom); }
};

constexpr bool operator==(const PanelSetting& a, const PanelSetting& b) { return a.look == b.look && a.zoom == b.zoom; }
constexpr bool operator!=(const PanelSetting& a, const PanelSetting& b) { return !(a == b); }

} // namespace Mini
