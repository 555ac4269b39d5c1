// The hardware-look panel painter. It draws through a Canvas (GdiplusCanvas in the plug-in,
// CairoCanvas natively, RecordingCanvas in tests) and keeps two things between frames: the
// background of the current look, rendered from formulas and held as an image over its pixels,
// and, where the canvas's backend can hold one, the look's static layer at the canvas's scale:
// the background with everything no value moves drawn over it once. A frame is then a copy of
// that layer with the moving parts (MovingParts.h) drawn over it.
#pragma once

#include "params/Mini.h"
#include "skin/Canvas.h"
#include "skin/Layout.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Hardware {

// The preset keys a frame shows: their titles, left to right, and the lit one (-1: none). The
// presets themselves belong to the editor.
struct PresetKeys
{
    std::array<const wchar_t*, Layout::presetKeyCount> titles;
    int lit;
};

class Skin
{
public:
    Skin();  // starts the platform's 2-D library (GDI+ on Windows)
    ~Skin(); // releases the layer and the background image before it shuts the library down
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Renders the background of `appearance` unless it is the one held already.
    void background(int appearance);

    // One whole frame of the 900 x 560 panel at the canvas's scale. `values` are normalized;
    // `meter` is the control meter's normalized value.
    void paint(Canvas& g, int appearance, const ParamValues& values, double meter, const PresetKeys& presetKeys);
    // The same frame inside `area` (device pixels) alone, whatever the canvas held there: the
    // pixels a whole frame gives, and only the moving parts that meet the area are drawn.
    void paint(Canvas& g, int appearance, const ParamValues& values, double meter, const PresetKeys& presetKeys,
               const PixelRect& area);

    // Widgets: stateless, each draws its whole control from its arguments. `value` is not
    // clamped. Text colours use only red, green and blue.
    static void knob(Canvas& g, float cx, float cy, double value, int appearance, Argb tickColor, Argb pointerColor);
    static void fader(Canvas& g, float cx, float top, double value, Argb tickColor, Argb accentColor);
    static void key(Canvas& g, float left, float top, float width, const wchar_t* label, bool lit, int appearance);
    static void rocker(Canvas& g, bool on, int appearance, Argb labelColor);
    static void text(Canvas& g, const wchar_t* str, float left, float top, float width, float height, int size,
                     Argb color, bool bold, bool centred, const wchar_t* face);

    // The held background, for tests and tools.
    const std::vector<std::uint32_t>& backgroundPixels() const { return pixels; }
    int backgroundAppearance() const { return cachedAppearance; }
    int backgroundRenders() const { return renders; }
    // How often the static parts went into a layer, for tests.
    int layerRenders() const { return layersDrawn; }

private:
    void renderBackground(int appearance);
    // The image of the held background for the canvas's scale.
    void makeBackgroundImage(Canvas& g);
    // The background and everything no value moves, into a layer or straight into a frame.
    void paintStatic(Canvas& g, int appearance);
    // The static layer of the held look at the canvas's scale, made on first need; null when the
    // backend cannot make one, and then not tried again until the look or the scale changes.
    const Layer* staticLayer(Canvas& g);

    std::uintptr_t drawingLibraryToken = 0; // 0 until the library has started (always 0 natively)
    int cachedAppearance = -1;              // -1: nothing rendered yet
    std::vector<std::uint32_t> pixels;
    // The background at imageScale in device pixels, nearest neighbour; empty at scale 1.
    std::vector<std::uint32_t> scaledPixels;
    // Reads `pixels` (or `scaledPixels`) in place, so it goes before they are touched. The
    // painter has no canvas until a paint pass, so the image of a fresh render is made by the
    // first pass after it, and again by a pass at another scale.
    std::unique_ptr<Image> backgroundBitmap;
    DeviceScale imageScale;
    bool bitmapDue = false; // rendered, image not made yet; no new attempt until the look or scale changes
    int renders = 0;
    std::unique_ptr<Layer> layer;
    DeviceScale layerScale;
    bool layerDue = false; // rendered, layer not made yet
    int layersDrawn = 0;
};

} // namespace Hardware
