/*
 * Turns each drawing operation into a call to a function imported from the module "canvas",
 * flattening rectangles, brushes, pens and fonts into plain numbers and pointers behind the
 * target's handle. The script makes images and layers and returns integer handles, which WebImage
 * and WebLayer own and drop when destroyed. A layer holds a WebCanvas aimed at its own handle, so
 * drawing into a layer takes the same path as drawing on the page.
 */
#include "web/WebCanvas.h"

#include <cwchar>

// The script's side of each operation (page/canvas.js), imported by the module.
#define KALMORO_IMPORT(name) extern "C" __attribute__((import_module("canvas"), import_name(#name)))

KALMORO_IMPORT(fillRect)
void jsFillRect(int target, float x, float y, float w, float h, int kind, std::uint32_t c1, std::uint32_t c2, float x1,
                float y1, float x2, float y2);
KALMORO_IMPORT(fillEllipse)
void jsFillEllipse(int target, float x, float y, float w, float h, int kind, std::uint32_t c1, std::uint32_t c2,
                   float x1, float y1, float x2, float y2);
KALMORO_IMPORT(drawEllipse)
void jsDrawEllipse(int target, float x, float y, float w, float h, std::uint32_t color, float width);
KALMORO_IMPORT(drawLine)
void jsDrawLine(int target, float x1, float y1, float x2, float y2, std::uint32_t color, float width);
KALMORO_IMPORT(drawArc)
void jsDrawArc(int target, float x, float y, float w, float h, float start, float sweep, std::uint32_t color,
               float width);
// Only the address of the pixels crosses, with no stride or byte count, so width and height are
// all that tell the script how much to read.
KALMORO_IMPORT(createImage) int jsCreateImage(const std::uint32_t* pixels, int width, int height);
KALMORO_IMPORT(dropImage) void jsDropImage(int image);
KALMORO_IMPORT(drawImage) void jsDrawImage(int target, int image, int x, int y);
KALMORO_IMPORT(createLayer) int jsCreateLayer(int width, int height, double scale);
KALMORO_IMPORT(dropLayer) void jsDropLayer(int layer);
KALMORO_IMPORT(copyLayer) void jsCopyLayer(int target, int layer, int x, int y, int w, int h);
// Both lengths count wchar_t units, not bytes: with the four-byte wchar_t of Clang's WebAssembly
// target, a length of 3 covers 12 bytes.
KALMORO_IMPORT(drawText)
void jsDrawText(int target, const wchar_t* text, int length, int left, int top, int right, int bottom,
                const wchar_t* face, int faceLength, int pixelHeight, int bold, std::uint32_t color, int centred);
KALMORO_IMPORT(clip) void jsClip(int target, int x, int y, int w, int h);
KALMORO_IMPORT(unclip) void jsUnclip(int target);

namespace web {

namespace {

// A handle of 0 is the script's refusal.
class WebImage final : public Hardware::Image
{
public:
    explicit WebImage(int made) : handle(made) {}
    ~WebImage() override { jsDropImage(handle); }
    // A copy would drop the same handle a second time.
    WebImage(const WebImage&) = delete;
    WebImage& operator=(const WebImage&) = delete;
    const int handle;
};

// Owns one off-screen layer of the script. The same handle serves `drawing` as its target and
// copyLayer as its source, and the canvas that canvas() returns lives only as long as this object.
class WebLayer final : public Hardware::Layer
{
public:
    WebLayer(int made, Hardware::DeviceScale scale) : handle(made), drawing(made, scale) {}
    ~WebLayer() override { jsDropLayer(handle); }
    WebLayer(const WebLayer&) = delete;
    WebLayer& operator=(const WebLayer&) = delete;
    Hardware::Canvas& canvas() override { return drawing; }
    const int handle;

private:
    WebCanvas drawing;
};

// What record() keeps for an image or a layer of another backend.
constexpr int foreignObject = 1;

} // namespace

WebCanvas::WebCanvas(int drawInto, Hardware::DeviceScale scale) : Canvas(scale), target(drawInto) {}

void WebCanvas::fillRectangle(const Hardware::RectF& r, const Hardware::Brush& b)
{
    // The kind crosses as its enumerator's number, so reordering the enumeration changes what the
    // script receives. Both colours and both points are passed whatever the kind.
    jsFillRect(target, r.x, r.y, r.width, r.height, static_cast<int>(b.kind), b.color1, b.color2, b.point1.x,
               b.point1.y, b.point2.x, b.point2.y);
}

void WebCanvas::fillEllipse(const Hardware::RectF& r, const Hardware::Brush& b)
{
    jsFillEllipse(target, r.x, r.y, r.width, r.height, static_cast<int>(b.kind), b.color1, b.color2, b.point1.x,
                  b.point1.y, b.point2.x, b.point2.y);
}

void WebCanvas::drawEllipse(const Hardware::RectF& r, const Hardware::Pen& pen)
{
    jsDrawEllipse(target, r.x, r.y, r.width, r.height, pen.color, pen.width);
}

void WebCanvas::drawLine(Hardware::PointF from, Hardware::PointF to, const Hardware::Pen& pen)
{
    jsDrawLine(target, from.x, from.y, to.x, to.y, pen.color, pen.width);
}

void WebCanvas::drawArc(const Hardware::RectF& r, float startDegrees, float sweepDegrees, const Hardware::Pen& pen)
{
    // The angles cross in degrees, unconverted, whereas Canvas 2D's own arc calls take radians.
    jsDrawArc(target, r.x, r.y, r.width, r.height, startDegrees, sweepDegrees, pen.color, pen.width);
}

std::unique_ptr<Hardware::Image> WebCanvas::createImage(const std::uint32_t* pixels, int width, int height)
{
    const int handle = jsCreateImage(pixels, width, height);
    // A refusal becomes a null pointer, so no WebImage made here holds or drops handle 0.
    return handle == 0 ? nullptr : std::make_unique<WebImage>(handle);
}

void WebCanvas::drawImage(const Hardware::Image& image, int x, int y)
{
    // A handle means something only to the script that gave it, so the image's type is checked
    // before its handle is used. Another backend's image is recorded and nothing is drawn.
    const auto* own = dynamic_cast<const WebImage*>(&image);
    if (own == nullptr)
        return record(foreignObject);
    jsDrawImage(target, own->handle, x, y);
}

std::unique_ptr<Hardware::Layer> WebCanvas::createLayer()
{
    // The layer gets the full size and the factor of this canvas's scale, so device coordinates
    // mean the same in both.
    const int handle = jsCreateLayer(scale().width(), scale().height(), scale().factor());
    return handle == 0 ? nullptr : std::make_unique<WebLayer>(handle, scale());
}

void WebCanvas::copyLayer(const Hardware::Layer& layer, const Hardware::PixelRect& a)
{
    const auto* own = dynamic_cast<const WebLayer*>(&layer);
    if (own == nullptr)
        return record(foreignObject);
    // One rectangle is passed, with no separate destination position.
    jsCopyLayer(target, own->handle, a.x, a.y, a.width, a.height);
}

void WebCanvas::drawText(const wchar_t* text, const Hardware::TextBox& box, const Hardware::Font& font,
                         Hardware::Argb color, Hardware::Align align)
{
    // wcslen needs both strings to end in a null, which the lengths leave out; an empty text still
    // makes the call, with length 0.
    jsDrawText(target, text, static_cast<int>(std::wcslen(text)), box.left, box.top, box.right, box.bottom, font.face,
               static_cast<int>(std::wcslen(font.face)), font.pixelHeight, font.bold ? 1 : 0, color,
               align == Hardware::Align::Centre ? 1 : 0);
}

void WebCanvas::clip(const Hardware::PixelRect& a) { jsClip(target, a.x, a.y, a.width, a.height); }

void WebCanvas::unclip() { jsUnclip(target); }

} // namespace web
