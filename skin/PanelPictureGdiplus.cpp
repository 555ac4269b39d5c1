/*
 * Keeps the picture in a DIB section, which is drawn on through a memory device context and read
 * straight from its pixel memory. Each draw ends with a flush, so that rgb and savePng find
 * finished pixels. Saving wraps the same memory in a GDI+ bitmap and passes it to the encoder
 * found by MIME type.
 */
#include "skin/PanelPicture.h"

#include "skin/GdiplusCanvas.h"

#include <gdiplus.h>

#include <vector>

namespace {

bool pngEncoder(CLSID& clsid)
{
    UINT count = 0, bytes = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    // The byte size covers more than count entries: the strings they point to, MimeType among
    // them, lie in the same buffer, so it must live through the loop.
    std::vector<unsigned char> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wstring(codecs[i].MimeType) == L"image/png")
        {
            clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

} // namespace

// A top-down 32-bit DIB selected into a memory device context, as the editor's off-screen frame.
struct PanelPicture::Surface
{
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    explicit Surface(const Hardware::DeviceScale& scale)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = scale.width();
        info.bmiHeader.biHeight = -scale.height(); // negative: top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous = SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        // A bitmap still selected into a context cannot be deleted, so the previous one goes back
        // first.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

PanelPicture::PanelPicture(Hardware::DeviceScale deviceScale)
    : scale(deviceScale), surface(std::make_unique<Surface>(scale))
{}

PanelPicture::~PanelPicture() = default;

void PanelPicture::draw(const std::function<void(Hardware::Canvas&)>& steps)
{
    {
        Hardware::GdiplusCanvas canvas(surface->dc, scale);
        steps(canvas);
    }
    // GDI may batch its calls; this completes them before the pixels are read through bits.
    GdiFlush();
}

std::uint32_t PanelPicture::rgb(int x, int y) const
{
    // Rows of 32-bit pixels have no padding: at width 900, pixel (10, 2) is element 2 * 900 + 10 =
    // 1810.
    return static_cast<const std::uint32_t*>(surface->bits)[y * width() + x] & 0x00FFFFFFu;
}

// GDI text leaves the DIB's alpha byte at 0, so the pixels are read as RGB without alpha.
bool PanelPicture::savePng(const std::string& path) const
{
    CLSID png;
    if (!pngEncoder(png))
        return false;
    Gdiplus::GpBitmap* image = nullptr;
    // The bitmap uses the DIB's memory without copying it, so it is disposed of here while the
    // surface still lives.
    if (Gdiplus::DllExports::GdipCreateBitmapFromScan0(width(), height(), width() * 4, PixelFormat32bppRGB,
                                                       static_cast<BYTE*>(surface->bits), &image) != Gdiplus::Ok)
        return false;
    const std::wstring widePath(path.begin(), path.end()); // the demo passes plain ASCII names
    const bool saved = Gdiplus::DllExports::GdipSaveImageToFile(image, widePath.c_str(), &png, nullptr) == Gdiplus::Ok;
    Gdiplus::DllExports::GdipDisposeImage(image);
    return saved;
}

// GDI+ keeps nothing of ours beyond the Skin's lifetime.
void PanelPicture::releaseLibraryCaches() {}
