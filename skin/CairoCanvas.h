// The native canvas: draws through cairo into the caller's context, whose user space is taken
// as device pixels, at the given scale. The context's state is saved on opening and put back on
// closing. Fonts are made on first use and kept as long as the
// canvas, so a canvas that lives with a window makes each of them once.
#pragma once

#include "skin/Canvas.h"

#include <cairo.h>

#include <map>
#include <string>
#include <tuple>

namespace Hardware {

class CairoCanvas final : public Canvas
{
public:
    explicit CairoCanvas(cairo_t* cr, DeviceScale scale = DeviceScale{});
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    void fillRectangle(const RectF& rect, const Brush& brush) override;
    void fillEllipse(const RectF& box, const Brush& brush) override;
    void drawEllipse(const RectF& box, const Pen& pen) override;
    void drawLine(PointF from, PointF to, const Pen& pen) override;
    void drawArc(const RectF& box, float startDegrees, float sweepDegrees, const Pen& pen) override;
    std::unique_ptr<Image> createImage(const std::uint32_t* pixels, int width, int height) override;
    void drawImage(const Image& image, int x, int y) override;
    std::unique_ptr<Layer> createLayer() override;
    void copyLayer(const Layer& layer, const PixelRect& area) override;
    void drawText(const wchar_t* text, const TextBox& box, const Font& font, Argb color, Align align) override;
    void clip(const PixelRect& deviceArea) override;
    void unclip() override;

private:
    cairo_scaled_font_t* scaledFont(const Font& font);
    void beginShape();
    void endShape();
    void setSource(const Brush& brush);
    void setPen(const Pen& pen);
    void ellipsePath(const RectF& box, double startRadians, double endRadians);
    template <typename Coverage>
    bool paintCoverage(double minX, double minY, double maxX, double maxY, Coverage coverage);
    bool paintCircle(const RectF& box, double innerRadius, double outerRadius);

    cairo_t* context;
    cairo_matrix_t deviceSpace{}, panelSpace{}; // the caller's user space, and it scaled to the panel
    // The largest disc, a knob's shadow, is 86 panel pixels across.
    static constexpr int panelScratchSize = 128;
    const int scratchSize; // device pixels
    cairo_surface_t* scratch = nullptr;
    using FontKey = std::tuple<std::wstring, int, bool>; // face, pixel height, bold
    std::map<FontKey, cairo_scaled_font_t*> fonts;
};

} // namespace Hardware
