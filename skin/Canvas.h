// The target of one paint pass: the few 2-D operations the panel painter draws with.
// Coordinates are float panel pixels (origin top left, y down), drawn at the canvas's device
// scale (DeviceScale: device pixels per panel pixel); colours are 0xAARRGGBB,
// blended over what is already there; angles are degrees clockwise from the positive x axis,
// as GDI+ measures them. Every shape is anti-aliased. Pens, brushes and fonts are plain values;
// a backend may keep the objects it makes for them for as long as it lives.
#pragma once

#include "skin/Coordinates.h"
#include "skin/DeviceScale.h"

#include <cstdint>
#include <memory>

namespace Hardware {

using Argb = std::uint32_t;

// Solid, flat ends.
struct Pen
{
    Argb color;
    float width;
};

// Solid, or a two-colour linear gradient along the line from point1 to point2: constant across
// that line and repeating beyond its ends.
struct Brush
{
    enum class Kind
    {
        Solid,
        Linear
    };
    Kind kind;
    Argb color1, color2;
    PointF point1, point2;
};

constexpr Brush solid(Argb color) { return {Brush::Kind::Solid, color, color, {0, 0}, {0, 0}}; }
constexpr Brush linear(PointF point1, Argb color1, PointF point2, Argb color2)
{
    return {Brush::Kind::Linear, color1, color2, point1, point2};
}

struct Font
{
    const wchar_t* face;
    int pixelHeight; // character height, as GDI's negative font height
    bool bold;
};

enum class Align
{
    Left,
    Centre
};

// A bitmap that reads caller-owned pixels in place: 32-bit 0xAARRGGBB, row-major, no padding.
// A canvas makes it for its own backend, and any canvas of that backend can draw it later, so
// it outlives the canvas that made it. The pixels must stay where they are, unchanged, while it
// exists.
class Image
{
public:
    virtual ~Image() = default;
};

class Canvas;

// An off-screen picture of the whole panel at a canvas's scale, kept between paints: drawn into
// through its own canvas, then copied into frames. A canvas makes it for its own backend, like
// the canvas it draws into, and any canvas of that backend can copy from it, so it outlives the
// canvas that made it.
class Layer
{
public:
    virtual ~Layer() = default;
    virtual Canvas& canvas() = 0;
};

class Canvas
{
public:
    virtual ~Canvas() = default;

    virtual void fillRectangle(const RectF& rect, const Brush& brush) = 0;
    virtual void fillEllipse(const RectF& box, const Brush& brush) = 0; // inscribed in the box
    virtual void drawEllipse(const RectF& box, const Pen& pen) = 0;
    virtual void drawLine(PointF from, PointF to, const Pen& pen) = 0;
    virtual void drawArc(const RectF& box, float startDegrees, float sweepDegrees, const Pen& pen) = 0;

    // Null when the backend cannot make it.
    virtual std::unique_ptr<Image> createImage(const std::uint32_t* pixels, int width, int height) = 0;
    // The image's pixels onto device pixels one to one, its top left corner at device pixel
    // (x, y), whatever the scale; an image of another backend is refused.
    virtual void drawImage(const Image& image, int x, int y) = 0;

    // Null when the backend cannot make it.
    virtual std::unique_ptr<Layer> createLayer() = 0;
    // The layer's pixels inside `deviceArea` (and the clip) replace the canvas's there; a layer of
    // another backend is refused.
    virtual void copyLayer(const Layer& layer, const PixelRect& deviceArea) = 0;

    // One line, vertically centred, left-aligned or centred, clipped to the box, in the red,
    // green and blue of `color` (its alpha is ignored), on a transparent background. It lands
    // above every shape drawn before it and below every shape drawn after it.
    virtual void drawText(const wchar_t* text, const TextBox& box, const Font& font, Argb color, Align align) = 0;

    // Until unclip(), operations change only the device pixels inside `deviceArea`. Not nested.
    virtual void clip(const PixelRect& deviceArea) = 0;
    virtual void unclip() = 0;

    // The backend's code for the last operation that failed, 0 while none has. Kept for a
    // debugger; painting never reads it, so a failed step leaves its part of the frame undrawn
    // and the rest of the frame goes on.
    int lastFailure() const { return failure; }

    const DeviceScale& scale() const { return deviceScale; }

protected:
    explicit Canvas(DeviceScale scale) : deviceScale(scale) {}

    // Both backends report success as 0 (GDI+'s Ok, cairo's CAIRO_STATUS_SUCCESS).
    void record(int status)
    {
        if (status != 0)
            failure = status;
    }

private:
    DeviceScale deviceScale;
    int failure = 0;
};

} // namespace Hardware
