// The Canvas on a web page: each drawing operation is one call into the page's script
// (page/canvas.js), which makes it one Canvas 2D call on the canvas or the off-screen layer that
// `target` names. Images and layers are the script's too; this side holds their handles.
#pragma once

#include "skin/Canvas.h"

#include <memory>

namespace web {

class WebCanvas final : public Hardware::Canvas
{
public:
    // `target` is the script's handle of what it draws into: 0, the page's panel canvas; a layer's
    // otherwise.
    WebCanvas(int target, Hardware::DeviceScale scale);

    void fillRectangle(const Hardware::RectF& rect, const Hardware::Brush& brush) override;
    void fillEllipse(const Hardware::RectF& box, const Hardware::Brush& brush) override;
    void drawEllipse(const Hardware::RectF& box, const Hardware::Pen& pen) override;
    void drawLine(Hardware::PointF from, Hardware::PointF to, const Hardware::Pen& pen) override;
    void drawArc(const Hardware::RectF& box, float startDegrees, float sweepDegrees, const Hardware::Pen& pen) override;
    std::unique_ptr<Hardware::Image> createImage(const std::uint32_t* pixels, int width, int height) override;
    void drawImage(const Hardware::Image& image, int x, int y) override;
    std::unique_ptr<Hardware::Layer> createLayer() override;
    void copyLayer(const Hardware::Layer& layer, const Hardware::PixelRect& deviceArea) override;
    void drawText(const wchar_t* text, const Hardware::TextBox& box, const Hardware::Font& font, Hardware::Argb color,
                  Hardware::Align align) override;
    void clip(const Hardware::PixelRect& deviceArea) override;
    void unclip() override;

private:
    const int target;
};

} // namespace web
