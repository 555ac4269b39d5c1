#include "skin/GdiplusCanvas.h"

#include "skin/DrawingLibrary.h"

#include <gdiplus.h>

namespace Hardware {

namespace flat = Gdiplus::DllExports;
using Gdiplus::GpStatus;

namespace {

class GdiplusImage final : public Image
{
public:
    explicit GdiplusImage(Gdiplus::GpBitmap* owned) : bitmap(owned) {}
    ~GdiplusImage() override { flat::GdipDisposeImage(bitmap); }
    Gdiplus::GpBitmap* const bitmap;
};

Gdiplus::GpPointF point(PointF p) { return {p.x, p.y}; }

// A brush made for one fill; the caller deletes it.
GpStatus createBrush(const Brush& brush, Gdiplus::GpBrush** out)
{
    if (brush.kind == Brush::Kind::Solid)
    {
        Gdiplus::GpSolidFill* fill = nullptr;
        const GpStatus status = flat::GdipCreateSolidFill(brush.color1, &fill);
        *out = fill;
        return status;
    }
    const Gdiplus::GpPointF from = point(brush.point1), to = point(brush.point2);
    Gdiplus::GpLineGradient* gradient = nullptr;
    const GpStatus status =
        flat::GdipCreateLineBrush(&from, &to, brush.color1, brush.color2, Gdiplus::WrapModeTile, &gradient);
    *out = gradient;
    return status;
}

// Runs one fill with a brush made for it and released right after.
template <typename Draw> GpStatus withBrush(const Brush& brush, Draw draw)
{
    Gdiplus::GpBrush* b = nullptr;
    GpStatus status = createBrush(brush, &b);
    if (status == Gdiplus::Ok)
        status = draw(b);
    if (b != nullptr)
        flat::GdipDeleteBrush(b);
    return status;
}

template <typename Draw> GpStatus withPen(const Pen& pen, Draw draw)
{
    Gdiplus::GpPen* p = nullptr;
    GpStatus status = flat::GdipCreatePen1(pen.color, pen.width, Gdiplus::UnitWorld, &p);
    if (status == Gdiplus::Ok)
        status = draw(p);
    if (p != nullptr)
        flat::GdipDeletePen(p);
    return status;
}

} // namespace

std::uintptr_t startDrawingLibrary()
{
    const Gdiplus::GdiplusStartupInput defaults; // version 1, no debug callback, nothing suppressed
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &defaults, nullptr) == Gdiplus::Ok ? token : 0;
}

void stopDrawingLibrary(std::uintptr_t token) { Gdiplus::GdiplusShutdown(token); }

GdiplusCanvas::GdiplusCanvas(HDC dc)
{
    record(flat::GdipCreateFromHDC(dc, &graphics));
    record(flat::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias));
}

GdiplusCanvas::~GdiplusCanvas()
{
    if (graphics != nullptr)
        flat::GdipDeleteGraphics(graphics);
}

void GdiplusCanvas::fillRectangle(const RectF& r, const Brush& brush)
{
    record(withBrush(brush, [&](Gdiplus::GpBrush* b) {
        return flat::GdipFillRectangle(graphics, b, r.x, r.y, r.width, r.height);
    }));
}

void GdiplusCanvas::fillEllipse(const RectF& box, const Brush& brush)
{
    record(withBrush(brush, [&](Gdiplus::GpBrush* b) {
        return flat::GdipFillEllipse(graphics, b, box.x, box.y, box.width, box.height);
    }));
}

void GdiplusCanvas::drawEllipse(const RectF& box, const Pen& pen)
{
    record(withPen(pen, [&](Gdiplus::GpPen* p) {
        return flat::GdipDrawEllipse(graphics, p, box.x, box.y, box.width, box.height);
    }));
}

void GdiplusCanvas::drawLine(PointF from, PointF to, const Pen& pen)
{
    record(withPen(pen, [&](Gdiplus::GpPen* p) { return flat::GdipDrawLine(graphics, p, from.x, from.y, to.x, to.y); }));
}

void GdiplusCanvas::drawArc(const RectF& box, float startDegrees, float sweepDegrees, const Pen& pen)
{
    record(withPen(pen, [&](Gdiplus::GpPen* p) {
        return flat::GdipDrawArc(graphics, p, box.x, box.y, box.width, box.height, startDegrees, sweepDegrees);
    }));
}

std::unique_ptr<Image> GdiplusCanvas::createImage(const std::uint32_t* pixels, int width, int height)
{
    // The bitmap reads the pixels in place and never writes them: GDI+ only draws from it.
    Gdiplus::GpBitmap* bitmap = nullptr;
    const GpStatus status =
        flat::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                                        reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(pixels)), &bitmap);
    record(status);
    if (status != Gdiplus::Ok)
        return nullptr;
    return std::make_unique<GdiplusImage>(bitmap);
}

void GdiplusCanvas::drawImage(const Image& image, int x, int y, int width, int height)
{
    const auto* gdiplusImage = dynamic_cast<const GdiplusImage*>(&image);
    if (gdiplusImage == nullptr)
    {
        record(Gdiplus::InvalidParameter);
        return;
    }
    record(flat::GdipDrawImageRectI(graphics, gdiplusImage->bitmap, x, y, width, height));
}

// Text goes through GDI on the graphics' own device context: everything GDI+ has queued is
// drawn first, so the text lands above the shapes before it and below the ones after it.
void GdiplusCanvas::drawText(const wchar_t* text, const TextBox& box, const Font& font, Argb color, Align align)
{
    record(flat::GdipFlush(graphics, Gdiplus::FlushIntentionSync));
    HDC dc = nullptr;
    const GpStatus status = flat::GdipGetDC(graphics, &dc);
    if (status != Gdiplus::Ok)
    {
        record(status);
        return;
    }
    HFONT hfont = CreateFontW(-font.pixelHeight, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, font.face);
    if (hfont == nullptr)
        record(Gdiplus::Win32Error);
    else
    {
        const HGDIOBJ oldFont = SelectObject(dc, hfont);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColor = SetTextColor(dc, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
        RECT rect{box.left, box.top, box.right, box.bottom};
        const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (align == Align::Centre ? DT_CENTER : DT_LEFT);
        if (DrawTextW(dc, text, -1, &rect, flags) == 0)
            record(Gdiplus::Win32Error);
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldFont);
        DeleteObject(hfont);
    }
    record(flat::GdipReleaseDC(graphics, dc));
}

} // namespace Hardware
