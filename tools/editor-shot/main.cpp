// editor-shot: opens the plug-in's editor the way a Windows host does - the bundle loaded by
// path, the controller made through the factory, its view attached to a window of the host's
// own - chooses each look on the panel's selector and photographs the editor.
// Usage: editor-shot <Kalmoro.vst3 bundle or library> <output folder>
#include "hosting/WindowShot.h"
#include "hosting/HostedController.h"
#include "skin/Layout.h"

#include "public.sdk/source/common/memorystream.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace Steinberg;

namespace {

constexpr const char* lookNames[] = {"original", "vintage", "silver"};
constexpr const wchar_t* hostClass = L"KalmoroEditorShotHost";

int fail(const char* what)
{
    std::fprintf(stderr, "editor-shot: %s\n", what);
    return 1;
}

// Lets the window system deliver what is queued for a while: clicks, timer ticks, paints.
void pump(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    MSG m;
    while (GetTickCount() - start < milliseconds)
    {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        Sleep(5);
    }
}

// A click as the mouse makes it, through the window's message queue.
void click(HWND window, int x, int y)
{
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// The look the controller would save with the project: its state's third 32-bit field.
int savedLook(Vst::IEditController* controller)
{
    MemoryStream state;
    if (controller->getState(&state) != kResultOk || state.getSize() < 12)
        return -1;
    std::int32_t look = -1;
    std::memcpy(&look, state.getData() + 8, sizeof look); // little-endian, as on x86-64
    return look;
}

int photograph(Vst::IEditController* controller, const std::filesystem::path& outFolder)
{
    IPlugView* view = controller->createView(Vst::ViewType::kEditor);
    if (!view)
        return fail("the controller offers no editor");
    if (view->isPlatformTypeSupported(kPlatformTypeHWND) != kResultTrue)
        return view->release(), fail("the editor does not take an HWND");
    ViewRect size;
    view->getSize(&size);

    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = hostClass;
    RegisterClassW(&wc);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    RECT frame{0, 0, size.getWidth(), size.getHeight()};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    HWND host = CreateWindowExW(0, hostClass, L"editor-shot", style, 40, 40, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (!host || view->attached(host, kPlatformTypeHWND) != kResultTrue)
        return view->release(), fail("the editor could not be attached to a window");
    HWND editor = GetWindow(host, GW_CHILD);

    int failures = 0;
    namespace Layout = Hardware::Layout;
    for (int look = 0; look < 3; ++look)
    {
        click(editor, Layout::selectorKeyLeft(look) + Layout::selectorKeyWidth / 2,
              Layout::selectorTop + Layout::keyHeight / 2);
        pump(400); // the click, then at least one 100 ms repaint
        const std::filesystem::path file = outFolder / (std::string("editor-") + lookNames[look] + ".png");
        const bool saved = shot::savePng(shot::capture(editor), file.wstring());
        const int stateLook = savedLook(controller);
        std::printf("editor-shot: %s look %d, controller state look %d: %s\n", lookNames[look], look, stateLook,
                    saved ? file.string().c_str() : "NOT SAVED");
        failures += (!saved || stateLook != look) ? 1 : 0;
    }

    view->removed();
    view->release();
    DestroyWindow(host);
    UnregisterClassW(hostClass, wc.hInstance);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: editor-shot <Kalmoro.vst3> <output folder>");
    const std::filesystem::path outFolder(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(outFolder, ec);

    return withHostedController("editor-shot", argv[1], [&](Vst::IEditController* controller) {
        return photograph(controller, outFolder);
    });
}
