// A canvas that passes every operation on to another and adds up the time each kind of
// operation takes there: where a frame's time goes on a backend.
#pragma once

#include "skin/Canvas.h"

#include <chrono>
#include <map>
#include <string>

// Each override hands its arguments unchanged to the wrapped canvas inside a lambda, and timed()
// runs that lambda between two clock readings and adds the result to the totals under a text
// label. The totals grow for as long as the object lives, so a caller that paints several frames
// through one instance divides by the number of frames, as printProfile does. Work that the target
// puts off until after a call returns is not charged to that call.
class ProfilingCanvas final : public Hardware::Canvas
{
public:
    struct Cost
    {
        // Sums over all calls with one label, not averages; both must start at zero because
        // timed() adds to an entry the map has just created.
        double milliseconds = 0;
        long count = 0;
    };

    // The base gets the target's scale, so a painter that asks this canvas for its scale gets the
    // same answer as from the target.
    explicit ProfilingCanvas(Hardware::Canvas& target) : Canvas(target.scale()), inner(target) {}

    // By kind of operation ("fill ellipse, gradient", "text"), over every operation so far.
    const std::map<std::string, Cost>& costs() const { return totals; }

    void fillRectangle(const Hardware::RectF& rect, const Hardware::Brush& brush) override
    {
        timed(kind("fill rectangle", brush), [&] { inner.fillRectangle(rect, brush); });
    }
    void fillEllipse(const Hardware::RectF& box, const Hardware::Brush& brush) override
    {
        timed(kind("fill ellipse", brush), [&] { inner.fillEllipse(box, brush); });
    }
    void drawEllipse(const Hardware::RectF& box, const Hardware::Pen& pen) override
    {
        timed("ellipse outline", [&] { inner.drawEllipse(box, pen); });
    }
    void drawLine(Hardware::PointF from, Hardware::PointF to, const Hardware::Pen& pen) override
    {
        // Exact comparison: (10, 5) to (90, 5) is straight, (10, 5) to (90, 5.5) is slanted.
        const bool straight = from.x == to.x || from.y == to.y;
        timed(straight ? "line, straight" : "line, slanted", [&] { inner.drawLine(from, to, pen); });
    }
    void drawArc(const Hardware::RectF& box, float startDegrees, float sweepDegrees, const Hardware::Pen& pen) override
    {
        timed("arc", [&] { inner.drawArc(box, startDegrees, sweepDegrees, pen); });
    }
    std::unique_ptr<Hardware::Image> createImage(const std::uint32_t* pixels, int width, int height) override
    {
        // Declared outside the lambda because timed() discards what the operation returns.
        std::unique_ptr<Hardware::Image> made;
        timed("create image", [&] { made = inner.createImage(pixels, width, height); });
        return made;
    }
    void drawImage(const Hardware::Image& image, int x, int y) override
    {
        timed("draw image", [&] { inner.drawImage(image, x, y); });
    }
    void drawText(const wchar_t* text, const Hardware::TextBox& box, const Hardware::Font& font, Hardware::Argb color,
                  Hardware::Align align) override
    {
        timed("text", [&] { inner.drawText(text, box, font, color, align); });
    }
    // None: a painter draws everything through this canvas, and all of it is timed.
    std::unique_ptr<Hardware::Layer> createLayer() override { return nullptr; }
    void copyLayer(const Hardware::Layer& layer, const Hardware::PixelRect& deviceArea) override
    {
        timed("copy layer", [&] { inner.copyLayer(layer, deviceArea); });
    }
    void clip(const Hardware::PixelRect& deviceArea) override
    {
        timed("clip", [&] { inner.clip(deviceArea); });
    }
    void unclip() override
    {
        // Shares the label of clip(), so a clip and its unclip count as two operations.
        timed("clip", [&] { inner.unclip(); });
    }

private:
    static std::string kind(const char* shape, const Hardware::Brush& brush)
    {
        // Every brush kind other than Solid is counted as a gradient.
        return std::string(shape) + (brush.kind == Hardware::Brush::Kind::Solid ? ", solid" : ", gradient");
    }

    template <typename Operation> void timed(const std::string& what, Operation operation)
    {
        const auto start = std::chrono::steady_clock::now();
        operation();
        // The first use of a label creates its entry; an operation that throws never gets here and
        // leaves the totals as they were.
        Cost& cost = totals[what];
        cost.milliseconds +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++cost.count;
    }

    // Not owned: the target must outlive this canvas.
    Hardware::Canvas& inner;
    std::map<std::string, Cost> totals;
};
