#include "WindowProbe.h"

#include "editor/MiniEditor.h"

#ifndef _WIN32
#include <cairo.h>
#endif

namespace probe {

namespace {

constexpr const wchar_t* hostClass = L"KalmoroTestHost";

} // namespace

HWND createHostWindow(int left, int top)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = moduleInstance();
    wc.lpszClassName = hostClass;
    RegisterClassW(&wc); // once per process; later calls fail harmlessly
    return CreateWindowExW(0, hostClass, L"Kalmoro test host", WS_POPUP | WS_VISIBLE, left, top, 960, 640,
                           nullptr, nullptr, moduleInstance(), nullptr);
}

HWND hostWindow(int index)
{
    static HWND windows[2] = {};
    HWND& w = windows[index];
    if (!IsWindow(w))
        w = createHostWindow(120 + 80 * index, 70 + 60 * index);
    return w;
}

#ifdef _WIN32

namespace {

std::wstring besideProgram(const std::string& name)
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path, n);
    file.erase(file.find_last_of(L"\\/") + 1);
    return file + std::wstring(name.begin(), name.end());
}

BOOL CALLBACK countEditorChildren(HWND window, LPARAM counter)
{
    wchar_t name[64];
    if (GetClassNameW(window, name, 64) && std::wstring(name) == MiniEditor::className)
        ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

BOOL CALLBACK countInTopLevel(HWND window, LPARAM counter)
{
    EnumChildWindows(window, countEditorChildren, counter);
    return TRUE;
}

} // namespace

void runTimers()
{
    // Long enough for a 100 ms timer to come round at least once.
    const DWORD start = GetTickCount();
    MSG m;
    while (GetTickCount() - start < 250)
    {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        Sleep(5);
    }
}

Pixels windowPixels(HWND window)
{
    return shot::capture(window);
}

std::string savePng(const Pixels& pixels, const std::string& name)
{
    const std::wstring path = besideProgram(name);
    return shot::savePng(pixels, path) ? std::string(path.begin(), path.end()) : std::string{};
}

Footprint footprint()
{
    Footprint f;
    EnumThreadWindows(GetCurrentThreadId(), countInTopLevel, reinterpret_cast<LPARAM>(&f.editorWindows));
    f.gdiObjects = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    f.userObjects = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    WNDCLASSW wc;
    f.editorClassRegistered = GetClassInfoW(moduleInstance(), MiniEditor::className, &wc) != 0;
    return f;
}

#else

void runTimers()
{
    standin::fireTimers();
    standin::paintPending();
}

Pixels windowPixels(HWND window)
{
    standin::Pixels s = standin::windowPixels(window);
    return {s.width, s.height, std::move(s.argb)};
}

std::string savePng(const Pixels& pixels, const std::string& name)
{
    std::vector<std::uint32_t> data = pixels.argb;
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(data.data()),
                                                             CAIRO_FORMAT_RGB24, pixels.width, pixels.height,
                                                             pixels.width * 4);
    const bool ok = cairo_surface_write_to_png(s, name.c_str()) == CAIRO_STATUS_SUCCESS; // the working folder
    cairo_surface_destroy(s);
    return ok ? name : std::string{};
}

Footprint footprint()
{
    const standin::Counts c = standin::counts();
    Footprint f;
    f.editorWindows = standin::windowsOfClass(MiniEditor::className);
    f.timers = c.timers;
    f.gdiObjects = c.bitmaps + c.dcs;
    f.editorClassRegistered = standin::classRegistered(MiniEditor::className, moduleInstance());
    return f;
}

#endif

} // namespace probe
