#include "hosting/WindowShot.h"

#include <objidl.h> // GDI+ needs the OLE types that a lean windows.h leaves out

#include <gdiplus.h>

namespace shot {

Pixels capture(HWND window)
{
    Pixels p;
    RECT r;
    if (!GetClientRect(window, &r))
        return p;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = p.width;
    info.bmiHeader.biHeight = -p.height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC windowDc = GetDC(window);
    HDC copyDc = CreateCompatibleDC(windowDc);
    HBITMAP copy = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (copyDc && copy)
    {
        HGDIOBJ previous = SelectObject(copyDc, copy);
        BitBlt(copyDc, 0, 0, p.width, p.height, windowDc, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* px = static_cast<const std::uint32_t*>(bits);
        p.argb.assign(px, px + static_cast<std::size_t>(p.width) * p.height);
        for (std::uint32_t& v : p.argb)
            v |= 0xFF000000u; // a 32-bit DIB leaves the top byte 0
        SelectObject(copyDc, previous);
    }
    if (copy)
        DeleteObject(copy);
    if (copyDc)
        DeleteDC(copyDc);
    ReleaseDC(window, windowDc);
    return p;
}

bool savePng(const Pixels& pixels, const std::wstring& path)
{
    namespace flat = Gdiplus::DllExports;
    // The PNG encoder's class ID, as GDI+ lists it among its image encoders.
    const CLSID png{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    if (pixels.argb.empty())
        return false;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return false;
    std::vector<std::uint32_t> data = pixels.argb; // GDI+ wants writable memory
    Gdiplus::GpBitmap* bitmap = nullptr;
    Gdiplus::GpStatus status =
        flat::GdipCreateBitmapFromScan0(pixels.width, pixels.height, pixels.width * 4, PixelFormat32bppARGB,
                                        reinterpret_cast<BYTE*>(data.data()), &bitmap);
    if (status == Gdiplus::Ok)
    {
        status = flat::GdipSaveImageToFile(bitmap, path.c_str(), &png, nullptr);
        flat::GdipDisposeImage(bitmap);
    }
    Gdiplus::GdiplusShutdown(token);
    return status == Gdiplus::Ok;
}

} // namespace shot
