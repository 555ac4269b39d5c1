// editor-shot: opens the plug-in's editor the way a Windows host does - the bundle loaded by
// path, the controller made through the factory, its view attached to a window of the host's
// own - chooses each look on the panel's selector and photographs the editor: editor-<look>.png.
// With --scale S the host gives the attached editor the content scale S (a HiDPI screen) and
// makes its window the size the editor then asks for: editor-<look>-<S>x.png.
// Usage: editor-shot [--scale S] <Kalmoro.vst3 bundle or library> <output folder>
#include "Shot.h"
#include "hosting/HostedController.h"
#include "hosting/WindowShot.h"
#include "skin/Layout.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace Steinberg;

namespace {

using shot::fail;
using shot::lookNames;
using shot::savedLook;

constexpr const wchar_t* hostClass = L"KalmoroEditorShotHost";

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

// The host's window around a view of this size, at the top left of the screen.
void fitHostWindow(HWND host, DWORD style, const ViewRect& size)
{
    RECT frame{0, 0, size.getWidth(), size.getHeight()};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    SetWindowPos(host, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
}

struct Scale
{
    float factor = 1;
    std::string suffix; // "" at 1, "-2.0x" for "--scale 2.0"
};

// As a host does right after attaching the view on a HiDPI screen.
bool applyScale(IPlugView* view, HWND host, DWORD style, float factor)
{
    IPlugViewContentScaleSupport* scaling = nullptr;
    if (view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)) != kResultOk ||
        !scaling)
        return false;
    const bool taken = scaling->setContentScaleFactor(factor) == kResultTrue;
    scaling->release();
    ViewRect size;
    view->getSize(&size);
    fitHostWindow(host, style, size);
    return taken;
}

// A click as the mouse makes it, through the window's message queue.
void click(HWND window, int x, int y)
{
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

int photograph(Vst::IEditController* controller, const std::filesystem::path& outFolder, const Scale& scale)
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
    HWND host =
        CreateWindowExW(0, hostClass, L"editor-shot", style, 0, 0, 100, 100, nullptr, nullptr, wc.hInstance, nullptr);
    if (host)
        fitHostWindow(host, style, size);
    if (!host || view->attached(host, kPlatformTypeHWND) != kResultTrue)
        return view->release(), fail("the editor could not be attached to a window");
    HWND editor = GetWindow(host, GW_CHILD);
    if (scale.factor != 1 && !applyScale(view, host, style, scale.factor))
    {
        view->removed();
        view->release();
        DestroyWindow(host);
        return fail("the editor refused the content scale");
    }

    int failures = 0;
    namespace Layout = Hardware::Layout;
    for (int look = 0; look < 3; ++look)
    {
        // Mouse positions are the window's device pixels.
        click(editor, static_cast<int>((Layout::selectorKeyLeft(look) + Layout::selectorKeyWidth / 2) * scale.factor),
              static_cast<int>((Layout::selectorTop + Layout::keyHeight / 2) * scale.factor));
        pump(400); // the click, then at least one 100 ms repaint
        const std::filesystem::path file =
            outFolder / (std::string("editor-") + lookNames[look] + scale.suffix + ".png");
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
    Scale scale;
    if (argc == 5 && std::strcmp(argv[1], "--scale") == 0)
    {
        char* end = nullptr;
        scale.factor = std::strtof(argv[2], &end);
        if (end == argv[2] || *end != '\0')
            return fail("--scale takes a number");
        scale.suffix = std::string("-") + argv[2] + "x";
        argv += 2;
        argc -= 2;
    }
    if (argc != 3)
        return fail("usage: editor-shot [--scale S] <Kalmoro.vst3> <output folder>");
    const std::filesystem::path outFolder(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(outFolder, ec);

    return withHostedController("editor-shot", argv[1], [&](Vst::IEditController* controller) {
        return photograph(controller, outFolder, scale);
    });
}
