// A picture of the panel painted through this platform's canvas, the way the editor paints its
// off-screen bitmap: cairo natively, GDI+ on a GDI DIB section on Windows. It is 900 x 560 device
// pixels at scale 1, round(900 s) x round(560 s) at scale s.
#pragma once

#include "params/Mini.h"
#include "skin/Skin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class PanelPicture
{
public:
    explicit PanelPicture(Hardware::DeviceScale scale = Hardware::DeviceScale{});
    ~PanelPicture();
    PanelPicture(const PanelPicture&) = delete;
    PanelPicture& operator=(const PanelPicture&) = delete;

    // One frame, on a canvas opened for it and closed after it.
    void paint(Hardware::Skin& skin, int appearance, const ParamValues& values, double meter,
               const Hardware::PresetKeys& presetKeys);
    // The frame inside `area` (device pixels) alone, as the editor repaints what changed.
    void paint(Hardware::Skin& skin, int appearance, const ParamValues& values, double meter,
               const Hardware::PresetKeys& presetKeys, const Hardware::PixelRect& area);
    // Any drawing, on a canvas opened for it and closed after it.
    void draw(const std::function<void(Hardware::Canvas&)>& steps);
    // 0x00RRGGBB of a device pixel.
    std::uint32_t rgb(int x, int y) const;
    const Hardware::DeviceScale& deviceScale() const { return scale; }
    int width() const { return scale.width(); }
    int height() const { return scale.height(); }
    // On Windows this needs GDI+ running, that is a Hardware::Skin alive.
    bool savePng(const std::string& path) const;

    // Frees what the drawing library keeps for the whole process (cairo's and fontconfig's font
    // caches), so that a leak checker sees a clean exit. Only when no picture is left.
    static void releaseLibraryCaches();

private:
    struct Surface;
    Hardware::DeviceScale scale;
    std::unique_ptr<Surface> surface;
};
