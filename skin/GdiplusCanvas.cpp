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
    GdiplusImage(Gdiplus::GpBitmap* owned, int widthPixels, int heightPixels)
        : bitmap(owned), width(widthPixels), height(heightPixels)
    {}
    ~GdiplusImage() override { flat::GdipDisposeImage(bitmap); }
    Gdiplus::GpBitmap* const bitmap;
    const int width, height;
};

Gdiplus::GpPointF point(PointF p) { return {p.x, p.y}; }

// A gradient brush made for one fill; the caller deletes it.
GpStatus createGradient(const Brush& brush, Gdiplus::GpLineGradient** out)
{
    const Gdiplus::GpPointF from = point(brush.point1), to = point(brush.point2);
    return flat::GdipCreateLineBrush(&from, &to, brush.color1, brush.color2, Gdiplus::WrapModeTile, out);
}

} // namespace

// A bitmap like the frame's own, in a memory device context of its own, with a canvas drawing
// into it.
class GdiplusLayer final : public Layer
{
public:
    GdiplusLayer(HDC ownedDc, HBITMAP ownedBitmap, DeviceScale scale)
        : dc(ownedDc), bitmap(ownedBitmap), previous(SelectObject(ownedDc, ownedBitmap)),
          drawing(std::make_unique<GdiplusCanvas>(ownedDc, scale))
    {}
    ~GdiplusLayer() override
    {
        drawing.reset();
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    GdiplusLayer(const GdiplusLayer&) = delete;
    GdiplusLayer& operator=(const GdiplusLayer&) = delete;

    Canvas& canvas() override { return *drawing; }
    // Before GDI reads the bitmap: what GDI+ has queued lands in it.
    HDC finished() const
    {
        drawing->flush();
        return dc;
    }

private:
    const HDC dc;
    const HBITMAP bitmap;
    const HGDIOBJ previous;
    std::unique_ptr<GdiplusCanvas> drawing;
};

std::uintptr_t startDrawingLibrary()
{
    const Gdiplus::GdiplusStartupInput defaults; // version 1, no debug callback, nothing suppressed
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &defaults, nullptr) == Gdiplus::Ok ? token : 0;
}

void stopDrawingLibrary(std::uintptr_t token) { Gdiplus::GdiplusShutdown(token); }

GdiplusCanvas::GdiplusCanvas(HDC dc, DeviceScale scale) : Canvas(scale), target(dc)
{
    record(flat::GdipCreateFromHDC(dc, &graphics));
    record(flat::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias));
    usePanelSpace();
}

// GDI+ puts pixel centres on whole numbers in both spaces, so panel pixel i, centred at x = i,
// lands on device pixels i s to (i + 1) s when x goes to s x + (s - 1) / 2.
void GdiplusCanvas::usePanelSpace()
{
    const auto s = static_cast<float>(scale().factor());
    if (s == 1)
        return;
    const float offset = (s - 1) / 2;
    record(flat::GdipResetWorldTransform(graphics));
    record(flat::GdipTranslateWorldTransform(graphics, offset, offset, Gdiplus::MatrixOrderPrepend));
    record(flat::GdipScaleWorldTransform(graphics, s, s, Gdiplus::MatrixOrderPrepend));
}

template <typename Operation> void GdiplusCanvas::inDeviceSpace(Operation operation)
{
    const bool scaled = scale() != DeviceScale{};
    if (scaled)
        record(flat::GdipResetWorldTransform(graphics));
    operation();
    if (scaled)
        usePanelSpace();
}

GdiplusCanvas::~GdiplusCanvas()
{
    for (const auto& entry : fonts)
        DeleteObject(entry.second);
    for (const auto& entry : pens)
        flat::GdipDeletePen(entry.second);
    for (const auto& entry : solidFills)
        flat::GdipDeleteBrush(entry.second);
    if (graphics != nullptr)
        flat::GdipDeleteGraphics(graphics);
}

// The panel draws with a fixed set of pens, fills and fonts, so these maps stay small.
Gdiplus::GpPen* GdiplusCanvas::pen(const Pen& p)
{
    Gdiplus::GpPen*& made = pens[{p.color, p.width}];
    if (made == nullptr)
        record(flat::GdipCreatePen1(p.color, p.width, Gdiplus::UnitWorld, &made));
    return made;
}

Gdiplus::GpSolidFill* GdiplusCanvas::solidFill(Argb color)
{
    Gdiplus::GpSolidFill*& made = solidFills[color];
    if (made == nullptr)
        record(flat::GdipCreateSolidFill(color, &made));
    return made;
}

HFONT GdiplusCanvas::font(const Font& f)
{
    HFONT& made = fonts[{f.face, f.pixelHeight, f.bold}];
    if (made == nullptr)
        made = CreateFontW(-f.pixelHeight, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           f.face);
    if (made == nullptr)
        record(Gdiplus::Win32Error);
    return made;
}

// Runs one fill with the brush: a kept solid fill, or a gradient made for it.
template <typename Fill> void GdiplusCanvas::fill(const Brush& brush, Fill draw)
{
    if (brush.kind == Brush::Kind::Solid)
    {
        if (Gdiplus::GpSolidFill* b = solidFill(brush.color1))
            record(draw(b));
        return;
    }
    Gdiplus::GpLineGradient* gradient = nullptr;
    GpStatus status = createGradient(brush, &gradient);
    if (status == Gdiplus::Ok)
        status = draw(gradient);
    if (gradient != nullptr)
        flat::GdipDeleteBrush(gradient);
    record(status);
}

void GdiplusCanvas::flush() { record(flat::GdipFlush(graphics, Gdiplus::FlushIntentionSync)); }

// GDI+ keeps the clip in device pixels from the moment it is set.
void GdiplusCanvas::clip(const PixelRect& deviceArea)
{
    const PixelRect& a = deviceArea;
    inDeviceSpace(
        [&] { record(flat::GdipSetClipRectI(graphics, a.x, a.y, a.width, a.height, Gdiplus::CombineModeReplace)); });
    clipped = true;
    clipArea = a;
}

void GdiplusCanvas::unclip()
{
    record(flat::GdipResetClip(graphics));
    clipped = false;
}

void GdiplusCanvas::fillRectangle(const RectF& r, const Brush& brush)
{
    fill(brush, [&](Gdiplus::GpBrush* b) { return flat::GdipFillRectangle(graphics, b, r.x, r.y, r.width, r.height); });
}

void GdiplusCanvas::fillEllipse(const RectF& box, const Brush& brush)
{
    fill(brush,
         [&](Gdiplus::GpBrush* b) { return flat::GdipFillEllipse(graphics, b, box.x, box.y, box.width, box.height); });
}

void GdiplusCanvas::drawEllipse(const RectF& box, const Pen& p)
{
    if (Gdiplus::GpPen* made = pen(p))
        record(flat::GdipDrawEllipse(graphics, made, box.x, box.y, box.width, box.height));
}

void GdiplusCanvas::drawLine(PointF from, PointF to, const Pen& p)
{
    if (Gdiplus::GpPen* made = pen(p))
        record(flat::GdipDrawLine(graphics, made, from.x, from.y, to.x, to.y));
}

void GdiplusCanvas::drawArc(const RectF& box, float startDegrees, float sweepDegrees, const Pen& p)
{
    if (Gdiplus::GpPen* made = pen(p))
        record(flat::GdipDrawArc(graphics, made, box.x, box.y, box.width, box.height, startDegrees, sweepDegrees));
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
    return std::make_unique<GdiplusImage>(bitmap, width, height);
}

void GdiplusCanvas::drawImage(const Image& image, int x, int y)
{
    const auto* i = dynamic_cast<const GdiplusImage*>(&image);
    if (i == nullptr)
    {
        record(Gdiplus::InvalidParameter);
        return;
    }
    inDeviceSpace([&] { record(flat::GdipDrawImageRectI(graphics, i->bitmap, x, y, i->width, i->height)); });
}

std::unique_ptr<Layer> GdiplusCanvas::createLayer()
{
    // Compatible with the frame's context: of its selected bitmap's format, so that the same
    // drawing gives the same pixels in both, and GDI copies between them as they are.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(target, scale().width(), scale().height()) : nullptr;
    if (!bitmap)
    {
        if (dc)
            DeleteDC(dc);
        record(Gdiplus::Win32Error);
        return nullptr;
    }
    return std::make_unique<GdiplusLayer>(dc, bitmap, scale());
}

void GdiplusCanvas::copyLayer(const Layer& layer, const PixelRect& area)
{
    const auto* gdiplusLayer = dynamic_cast<const GdiplusLayer*>(&layer);
    if (gdiplusLayer == nullptr)
    {
        record(Gdiplus::InvalidParameter);
        return;
    }
    const PixelRect a = clipped ? intersect(area, clipArea) : area;
    HDC source = gdiplusLayer->finished();
    flush(); // what was drawn before lies under the copy
    HDC dc = nullptr;
    const GpStatus status = flat::GdipGetDC(graphics, &dc);
    if (status != Gdiplus::Ok)
    {
        record(status);
        return;
    }
    if (!BitBlt(dc, a.x, a.y, a.width, a.height, source, a.x, a.y, SRCCOPY))
        record(Gdiplus::Win32Error);
    record(flat::GdipReleaseDC(graphics, dc));
}

// Text goes through GDI on the graphics' own device context: everything GDI+ has queued is
// drawn first, so the text lands above the shapes before it and below the ones after it. GDI
// knows no world transform: the box and the font are scaled to device pixels here.
void GdiplusCanvas::drawText(const wchar_t* text, const TextBox& panelBox, const Font& panelFont, Argb color,
                             Align align)
{
    const DeviceScale& s = scale();
    const TextBox box{s.length(panelBox.left), s.length(panelBox.top), s.length(panelBox.right),
                      s.length(panelBox.bottom)};
    const Font f{panelFont.face, s.length(panelFont.pixelHeight), panelFont.bold};
    record(flat::GdipFlush(graphics, Gdiplus::FlushIntentionSync));
    HDC dc = nullptr;
    const GpStatus status = flat::GdipGetDC(graphics, &dc);
    if (status != Gdiplus::Ok)
    {
        record(status);
        return;
    }
    if (HFONT hfont = font(f))
    {
        // Font, mode, colour and clip go back with the saved state.
        const int saved = SaveDC(dc);
        if (clipped)
            IntersectClipRect(dc, clipArea.x, clipArea.y, clipArea.x + clipArea.width, clipArea.y + clipArea.height);
        SelectObject(dc, hfont);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
        RECT rect{box.left, box.top, box.right, box.bottom};
        const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (align == Align::Centre ? DT_CENTER : DT_LEFT);
        if (DrawTextW(dc, text, -1, &rect, flags) == 0)
            record(Gdiplus::Win32Error);
        RestoreDC(dc, saved);
    }
    record(flat::GdipReleaseDC(graphics, dc));
}

} // namespace Hardware
