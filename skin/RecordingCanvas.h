// A canvas that keeps every operation with its arguments instead of drawing, so tests can check
// what a widget or a frame draws and in which order.
#pragma once

#include "skin/Canvas.h"

#include <string>
#include <vector>

namespace Hardware {

struct Operation
{
    enum class Kind
    {
        FillRectangle,
        FillEllipse,
        DrawEllipse,
        Line,
        Arc,
        Image,
        Text,
        Clip,
        Unclip,
        CopyLayer
    };
    Kind kind = Kind::FillRectangle;
    RectF box{};         // rectangle, ellipse or arc box; image place and size; clip or copied area
    PointF from{}, to{}; // line
    float startDegrees = 0, sweepDegrees = 0;
    Brush brush{}; // fills
    Pen pen{};     // outlines, lines and arcs
    const Image* image = nullptr;
    const Layer* layer = nullptr;
    std::wstring text; // text, with its box, font, colour and alignment
    TextBox textBox{};
    std::wstring face;
    int pixelHeight = 0;
    bool bold = false;
    Argb color = 0;
    Align align = Align::Left;
};

bool operator==(const Operation& a, const Operation& b);
inline bool operator!=(const Operation& a, const Operation& b) { return !(a == b); }

// One line per operation, for test messages.
std::string describe(const Operation& op);

// What createImage hands out: the pixels it was made over.
class RecordedImage final : public Image
{
public:
    RecordedImage(const std::uint32_t* madeOver, int widthPixels, int heightPixels)
        : pixels(madeOver), width(widthPixels), height(heightPixels)
    {}
    const std::uint32_t* const pixels;
    const int width, height;
};

// What createLayer hands out: a recording canvas of its own, holding what was drawn into it.
class RecordedLayer;

class RecordingCanvas : public Canvas
{
public:
    // Without `layers` it makes none, as a backend that cannot: the painter then draws every
    // frame whole, in order.
    explicit RecordingCanvas(DeviceScale scale = DeviceScale{}, bool layers = false)
        : Canvas(scale), makesLayers(layers)
    {}

    std::vector<Operation> operations;
    int imagesCreated = 0;
    const bool makesLayers;

    void fillRectangle(const RectF& rect, const Brush& brush) override;
    void fillEllipse(const RectF& box, const Brush& brush) override;
    void drawEllipse(const RectF& box, const Pen& pen) override;
    void drawLine(PointF from, PointF to, const Pen& pen) override;
    void drawArc(const RectF& box, float startDegrees, float sweepDegrees, const Pen& pen) override;
    std::unique_ptr<Image> createImage(const std::uint32_t* pixels, int width, int height) override;
    void drawImage(const Image& image, int x, int y) override;
    std::unique_ptr<Layer> createLayer() override;
    void copyLayer(const Layer& layer, const PixelRect& deviceArea) override;
    void drawText(const wchar_t* text, const TextBox& box, const Font& font, Argb color, Align align) override;
    void clip(const PixelRect& deviceArea) override;
    void unclip() override;
};

class RecordedLayer final : public Layer
{
public:
    explicit RecordedLayer(DeviceScale scale) : drawn(scale) {}
    Canvas& canvas() override { return drawn; }
    RecordingCanvas drawn;
};

} // namespace Hardware
