// How the 900 x 560 panel maps onto device pixels at a host's content scale factor s (HiDPI
// screens): panel pixel i covers device pixels [i s, (i + 1) s), so shapes drawn in panel
// coordinates scale with it and every device pixel lies in exactly one panel pixel. The editor's
// size, its mouse positions, its repaint rectangles and the background picture all go through
// here, on every platform.
#pragma once

#include "skin/Coordinates.h"

#include <cstdint>
#include <vector>

namespace Hardware {

class DeviceScale
{
public:
    // From half the panel (a small window the user chose) to four times it (a HiDPI screen, or
    // a large window).
    static constexpr double smallest = 0.5;
    static constexpr double largest = 4.0;

    // Finite and within [smallest, largest]; anything else is refused by whoever asks.
    static bool accepts(double factor) { return factor >= smallest && factor <= largest; }

    DeviceScale() = default;
    // `factor` must be one that accepts() takes.
    explicit DeviceScale(double factor) : s(factor) {}

    double factor() const { return s; }
    bool operator==(const DeviceScale& o) const { return s == o.s; }
    bool operator!=(const DeviceScale& o) const { return s != o.s; }

    // The panel's size in device pixels: round(900 s) x round(560 s).
    int width() const;
    int height() const;

    // A whole-pixel panel edge or length in device pixels, rounded: text boxes and font heights.
    int length(int panelPixels) const;
    // The panel pixel a device pixel lies in (its centre decides); negative positions, left of
    // or above the panel, map below 0.
    int toPanel(int devicePixel) const;
    // Every device pixel that drawing within `bounds` (panel coordinates) may touch, cut to the
    // panel. Panel coordinates put pixel centres on whole numbers, so a shape's edge x lies at
    // device (x + 0.5) s, while a text box's edge lies at x s; anti-aliasing reaches up to one
    // device pixel past a shape's edge.
    PixelRect covering(const RectF& bounds) const;

    // The panel picture at device resolution, each device pixel taking the panel pixel it lies in.
    std::vector<std::uint32_t> nearestNeighbour(const std::uint32_t* panelPixels, int panelWidth,
                                                int panelHeight) const;
    // The same below scale 1, where a device pixel covers several panel pixels: each channel the
    // average over them, weighted by how much of each the device pixel covers, so that a wood
    // grain or a brushed line shrinks smoothly instead of breaking up.
    std::vector<std::uint32_t> averaged(const std::uint32_t* panelPixels, int panelWidth, int panelHeight) const;

private:
    double s = 1;
};

} // namespace Hardware
