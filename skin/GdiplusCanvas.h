// The Windows canvas: GDI+ on the caller's device context, anti-aliased, text through GDI on the
// same context. Each pen, brush and font lives for one drawing step.
#pragma once

#include "skin/Canvas.h"

#include <windows.h>

namespace Gdiplus {
class GpGraphics;
}

namespace Hardware {

class GdiplusCanvas final : public Canvas
{
public:
    explicit GdiplusCanvas(HDC dc);
    ~GdiplusCanvas() override;
    GdiplusCanvas(const GdiplusCanvas&) = delete;
    GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

    void fillRectangle(const RectF& rect, const Brush& brush) override;
    void fillEllipse(const RectF& box, const Brush& brush) override;
    void drawEllipse(const RectF& box, const Pen& pen) override;
    void drawLine(PointF from, PointF to, const Pen& pen) override;
    void drawArc(const RectF& box, float startDegrees, float sweepDegrees, const Pen& pen) override;
    std::unique_ptr<Image> createImage(const std::uint32_t* pixels, int width, int height) override;
    void drawImage(const Image& image, int x, int y, int width, int height) override;
    void drawText(const wchar_t* text, const TextBox& box, const Font& font, Argb color, Align align) override;

private:
    Gdiplus::GpGraphics* graphics = nullptr; // null when it could not be opened: every step then fails
};

} // namespace Hardware
