/*
 * Gives tests host windows to embed an editor in and measures what the editor leaves in the
 * system. A footprint taken before an editor opens is compared with one taken after it closes, and
 * finds editors by their window class. Window enumeration and the message pump cover the calling
 * thread alone, so call these from the thread that created the windows.
 */
#include "WindowProbe.h"

#include <string>

namespace probe {

namespace {

constexpr const wchar_t* hostClass = L"KalmoroTestHost";
// Has to match the class the editor registers, or footprint would count no editor windows and
// report the class as gone.
constexpr const wchar_t* editorClass = L"KalmoroEditor_vst3";

} // namespace

HWND createHostWindow(int left, int top)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = hostClass;
    RegisterClassW(&wc); // once per process; later calls fail harmlessly
    // A popup without a border has its client area at exactly (left, top).
    return CreateWindowExW(0, hostClass, L"Kalmoro test host", WS_POPUP | WS_VISIBLE, left, top, 960, 640, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

HWND hostWindow(int index)
{
    static HWND windows[2] = {};
    HWND& w = windows[index];
    // Index 0 opens at (120, 70) and 1 at (200, 130); a slot whose window was destroyed is filled
    // again.
    if (!IsWindow(w))
        w = createHostWindow(120 + 80 * index, 70 + 60 * index);
    return w;
}

namespace {

std::wstring besideProgram(const std::string& name)
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path, n);
    // Without a separator, npos + 1 wraps to 0 and the bare name remains.
    file.erase(file.find_last_of(L"\\/") + 1);
    return file + std::wstring(name.begin(), name.end());
}

BOOL CALLBACK countEditorChildren(HWND window, LPARAM counter)
{
    wchar_t name[64];
    if (GetClassNameW(window, name, 64) && std::wstring(name) == editorClass)
        ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

BOOL CALLBACK countInTopLevel(HWND window, LPARAM counter)
{
    // The thread enumeration reports no child windows, so editors are found one level down, from
    // each top-level window.
    EnumChildWindows(window, countEditorChildren, counter);
    return TRUE;
}

} // namespace

void runTimers()
{
    // Long enough for a 100 ms timer to come round at least once.
    const DWORD start = GetTickCount();
    MSG m;
    // The unsigned difference stays right when the tick count wraps to 0.
    while (GetTickCount() - start < 250)
    {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        Sleep(5);
    }
}

Pixels windowPixels(HWND window) { return shot::capture(window); }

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
    f.editorClassRegistered = GetClassInfoW(GetModuleHandleW(nullptr), editorClass, &wc) != 0;
    return f;
}

} // namespace probe
