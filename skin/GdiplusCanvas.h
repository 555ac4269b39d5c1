// The Windows canvas: GDI+ on the caller's device context, anti-aliased, at the given scale
// (a world transform), text through GDI on the same context. Fonts, pens and solid brushes are
// made on first use and kept as long as the canvas, so a canvas that lives with a window makes
// each of them once; gradient brushes carry the geometry of their shape and live for one fill.
#pragma once

#include "skin/Canvas.h"

#include <windows.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace Gdiplus {
class GpGraphics;
class GpPen;
class GpSolidFill;
} // namespace Gdiplus

namespace Hardware {

class GdiplusCanvas final : public Canvas
{
public:
    explicit GdiplusCanvas(HDC dc, DeviceScale scale = DeviceScale{});
    ~GdiplusCanvas() override;
    GdiplusCanvas(const GdiplusCanvas&) = delete;
    GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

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

    // Finishes every queued operation, so the device context holds the picture.
    void flush();

private:
    Gdiplus::GpPen* pen(const Pen& pen);
    Gdiplus::GpSolidFill* solidFill(Argb color);
    HFONT font(const Font& font);
    template <typename Fill> void fill(const Brush& brush, Fill draw);
    // Runs one operation in device pixels, with the panel's transform set aside for it.
    template <typename Operation> void inDeviceSpace(Operation operation);
    void usePanelSpace();

    HDC target;                              // the device context the canvas draws into
    Gdiplus::GpGraphics* graphics = nullptr; // null when it could not be opened: every step then fails
    std::map<std::pair<Argb, float>, Gdiplus::GpPen*> pens;
    std::map<Argb, Gdiplus::GpSolidFill*> solidFills;
    std::map<std::tuple<std::wstring, int, bool>, HFONT> fonts;
    bool clipped = false;
    PixelRect clipArea{}; // device pixels
};

} // namespace Hardware
