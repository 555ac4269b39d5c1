// A small Linux VST 3 host for the editor, as Linux hosts serve a plug-in's window: top-level X11
// windows to embed views in, an IPlugFrame that answers Linux::IRunLoop, and the loop itself,
// which polls the registered descriptors and runs the registered timers. It also sends real
// pointer input (XTest) and reads back what a window shows. The editor tests, the editor
// screenshots and the idle benchmark use it. Not thread-safe: one thread, like a host's UI.
#pragma once

#include "hosting/Pixels.h"
#include "pluginterfaces/gui/iplugview.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace x11host {

using hosting::Pixels;

bool savePng(const Pixels& pixels, const std::string& path);

// Frees what cairo and fontconfig keep for the whole process (the editor's fonts), so that a
// leak checker sees a clean exit. Only when no editor is left.
void releaseLibraryCaches();

class Host final : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    Host(); // connects to $DISPLAY
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool connected() const;
    xcb_connection_t* connection() const { return x; }

    // A mapped top-level window with its top left corner at (left, top) of the screen.
    xcb_window_t openWindow(int left, int top, int width, int height);
    void destroyWindow(xcb_window_t window);
    std::vector<xcb_window_t> children(xcb_window_t window);
    // The window's width and height as the server has them; 0 x 0 when it cannot be read.
    std::pair<int, int> size(xcb_window_t window);
    // A round trip: the server has handled everything sent before it returns.
    void sync();

    // The run loop, for about this long: descriptors as they signal, timers as they fall due.
    void run(int milliseconds);
    // Without waiting: what the descriptors have now, and the timers due now.
    void runOnce() { turn(0); }

    // What the window shows; empty when it cannot be read.
    Pixels capture(xcb_window_t window);
    // Real input, as if from the devices: the pointer in screen coordinates.
    void pointerTo(int x, int y);
    void button(int button, bool down);
    void shift(bool down);

    // What plug-ins have registered and not yet unregistered.
    int eventHandlers() const { return static_cast<int>(handlers.size()); }
    int timers() const { return static_cast<int>(timerList.size()); }
    // Set to refuse the next registrations, as a host might.
    bool refuseRegistrations = false;
    // Cleared, the frame answers no IRunLoop, as a host without one.
    bool offerRunLoop = true;
    // Sees the events that come to the host's own connection; they are dropped otherwise.
    std::function<void(const xcb_generic_event_t&)> onEvent;

    // The sizes views asked for, in order. The host windows are the caller's to size.
    std::vector<Steinberg::ViewRect> resizeRequests;

    // IPlugFrame: a view that changed its content scale asks for a new size; it is noted, and
    // granted the way hosts grant it, with onSize.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* size) override
    {
        if (!view || !size)
            return Steinberg::kInvalidArgument;
        resizeRequests.push_back(*size);
        return view->onSize(size);
    }
    // Linux::IRunLoop
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;
    // FUnknown: the host lives on its owner's stack.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Handler
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::uint64_t intervalMs;
        std::uint64_t dueMs;
    };

    void turn(int timeoutMs);

    xcb_connection_t* x = nullptr;
    xcb_screen_t* screen = nullptr;
    std::vector<Handler> handlers;
    std::vector<Timer> timerList;
};

} // namespace x11host
