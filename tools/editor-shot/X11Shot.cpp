// editor-shot (Linux): opens the plug-in's editor the way a Linux host does - the bundle loaded
// by path, the controller made through the factory, its view given a frame with a run loop and
// embedded in an X11 window of the host's own - chooses each look on the panel's selector with
// the mouse and photographs the editor's window.
// Usage: editor-shot <Kalmoro.vst3 bundle or library> <output folder>
#include "Shot.h"
#include "hosting/HostedController.h"
#include "hosting/X11Host.h"
#include "skin/Layout.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdio>
#include <filesystem>

using namespace Steinberg;

namespace {

using shot::fail;
using shot::lookNames;
using shot::savedLook;

constexpr int hostLeft = 40, hostTop = 40; // where the host's window sits on the screen

int photograph(Vst::IEditController* controller, const std::filesystem::path& outFolder)
{
    x11host::Host host;
    if (!host.connected())
        return fail("no X display");
    IPlugView* view = controller->createView(Vst::ViewType::kEditor);
    if (!view)
        return fail("the controller offers no editor");
    if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return view->release(), fail("the editor does not take an X11 window");
    ViewRect size;
    view->getSize(&size);
    const xcb_window_t parent = host.openWindow(hostLeft, hostTop, size.getWidth(), size.getHeight());
    view->setFrame(&host);
    if (view->attached(reinterpret_cast<void*>(std::uintptr_t{parent}), kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return view->release(), fail("the editor could not be attached to a window");
    const std::vector<xcb_window_t> children = host.children(parent);
    if (children.size() != 1)
        return view->removed(), view->release(), fail("the editor made no window of its own");

    int failures = 0;
    namespace Layout = Hardware::Layout;
    for (int look = 0; look < 3; ++look)
    {
        host.pointerTo(hostLeft + Layout::selectorKeyLeft(look) + Layout::selectorKeyWidth / 2,
                       hostTop + Layout::selectorTop + Layout::keyHeight / 2);
        host.button(1, true);
        host.button(1, false);
        host.run(400); // the click, then at least one 100 ms tick
        const std::filesystem::path file = outFolder / (std::string("editor-linux-") + lookNames[look] + ".png");
        const bool saved = x11host::savePng(host.capture(children[0]), file.string());
        const int stateLook = savedLook(controller);
        std::printf("editor-shot: %s look %d, controller state look %d: %s\n", lookNames[look], look, stateLook,
                    saved ? file.string().c_str() : "NOT SAVED");
        failures += (!saved || stateLook != look) ? 1 : 0;
    }

    view->removed();
    view->setFrame(nullptr);
    view->release();
    host.destroyWindow(parent);
    if (host.eventHandlers() != 0 || host.timers() != 0)
        return fail("the editor left handlers registered with the run loop");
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

    const int result = withHostedController(
        "editor-shot", argv[1], [&](Vst::IEditController* controller) { return photograph(controller, outFolder); });
    x11host::releaseLibraryCaches();
    return result;
}
