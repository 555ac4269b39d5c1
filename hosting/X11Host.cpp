#include "hosting/X11Host.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <poll.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>

using namespace Steinberg;

namespace x11host {

namespace {

std::uint64_t nowMs()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

constexpr xcb_keysym_t shiftLeft = 0xFFE1;

// Drops every registration of `handler` from `list`; the run loop's answer to an unregister call.
template <typename List, typename Handler> tresult unregister(List& list, Handler* handler)
{
    const auto gone =
        std::remove_if(list.begin(), list.end(), [&](const auto& entry) { return entry.handler == handler; });
    const bool found = gone != list.end();
    list.erase(gone, list.end());
    return found ? kResultTrue : kInvalidArgument;
}

} // namespace

bool savePng(const Pixels& pixels, const std::string& path)
{
    if (pixels.argb.empty())
        return false;
    std::vector<std::uint32_t> data = pixels.argb;
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(data.data()), CAIRO_FORMAT_RGB24,
                                            pixels.width, pixels.height, pixels.width * 4);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

void releaseLibraryCaches()
{
    cairo_debug_reset_static_data();
    FcFini();
}

Host::Host() : x(xcb_connect(nullptr, nullptr))
{
    if (!xcb_connection_has_error(x))
        screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
}

Host::~Host() { xcb_disconnect(x); }

bool Host::connected() const { return screen != nullptr; }

xcb_window_t Host::openWindow(int left, int top, int width, int height)
{
    const xcb_window_t w = xcb_generate_id(x);
    const std::uint32_t values[] = {screen->black_pixel, 1}; // background, override-redirect: placed as asked
    xcb_create_window(x, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(x, w);
    sync();
    return w;
}

void Host::destroyWindow(xcb_window_t window)
{
    xcb_destroy_window(x, window);
    sync();
}

std::vector<xcb_window_t> Host::children(xcb_window_t window)
{
    std::vector<xcb_window_t> found;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr))
    {
        const xcb_window_t* c = xcb_query_tree_children(tree);
        found.assign(c, c + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    return found;
}

std::pair<int, int> Host::size(xcb_window_t window)
{
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    const std::pair<int, int> found{g ? g->width : 0, g ? g->height : 0};
    std::free(g);
    return found;
}

void Host::sync() { std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)); }

void Host::run(int milliseconds)
{
    const std::uint64_t end = nowMs() + static_cast<std::uint64_t>(milliseconds);
    for (std::uint64_t now = nowMs(); now < end; now = nowMs())
    {
        std::uint64_t wake = end;
        for (const Timer& t : timerList)
            wake = std::min(wake, t.dueMs);
        turn(static_cast<int>(wake > now ? wake - now : 0));
    }
}

void Host::turn(int timeoutMs)
{
    // Events for the host's own windows must not pile up.
    while (xcb_generic_event_t* e = xcb_poll_for_event(x))
    {
        if (onEvent)
            onEvent(*e);
        std::free(e);
    }

    std::vector<pollfd> fds;
    for (const Handler& h : handlers)
        fds.push_back({h.fd, POLLIN, 0});
    poll(fds.data(), fds.size(), timeoutMs);
    // A handler may unregister itself or another one: each is looked up again before its call.
    const std::vector<Handler> polled = handlers;
    for (std::size_t i = 0; i < fds.size(); ++i)
    {
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        const bool still = std::any_of(handlers.begin(), handlers.end(),
                                       [&](const Handler& h) { return h.handler == polled[i].handler; });
        if (still)
            polled[i].handler->onFDIsSet(polled[i].fd);
    }
    const std::uint64_t now = nowMs();
    const std::vector<Timer> due = timerList;
    for (const Timer& t : due)
    {
        if (t.dueMs > now)
            continue;
        auto it =
            std::find_if(timerList.begin(), timerList.end(), [&](const Timer& s) { return s.handler == t.handler; });
        if (it == timerList.end())
            continue;
        it->dueMs = now + it->intervalMs;
        t.handler->onTimer();
    }
}

Pixels Host::capture(xcb_window_t window)
{
    Pixels p;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    if (!g)
        return p;
    const int width = g->width, height = g->height;
    std::free(g);
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(width),
                                          static_cast<std::uint16_t>(height), ~0u),
                            nullptr);
    if (!image)
        return p;
    if (xcb_get_image_data_length(image) == width * height * 4)
    {
        const auto* px = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
        p.width = width;
        p.height = height;
        p.argb.assign(px, px + static_cast<std::size_t>(width) * height);
        for (std::uint32_t& v : p.argb)
            v |= 0xFF000000u;
    }
    std::free(image);
    return p;
}

void Host::pointerTo(int px, int py)
{
    xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, static_cast<std::int16_t>(px),
                        static_cast<std::int16_t>(py), 0);
    sync();
}

void Host::button(int number, bool down)
{
    xcb_test_fake_input(x, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(number),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void Host::shift(bool down)
{
    const xcb_setup_t* setup = xcb_get_setup(x);
    const std::uint8_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        x, xcb_get_keyboard_mapping(x, first, static_cast<std::uint8_t>(count)), nullptr);
    if (!map)
        return;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const std::ptrdiff_t perKey = map->keysyms_per_keycode;
    for (int k = 0; k < count; ++k)
        if (std::find(syms + k * perKey, syms + (k + 1) * perKey, shiftLeft) != syms + (k + 1) * perKey)
        {
            xcb_test_fake_input(x, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, static_cast<std::uint8_t>(first + k),
                                XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            break;
        }
    std::free(map);
    sync();
}

tresult PLUGIN_API Host::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (!handler || fd < 0 || refuseRegistrations)
        return kInvalidArgument;
    handlers.push_back({handler, fd});
    return kResultTrue;
}

tresult PLUGIN_API Host::unregisterEventHandler(Linux::IEventHandler* handler) { return unregister(handlers, handler); }

tresult PLUGIN_API Host::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (!handler || milliseconds == 0 || refuseRegistrations)
        return kInvalidArgument;
    timerList.push_back({handler, milliseconds, nowMs() + milliseconds});
    return kResultTrue;
}

tresult PLUGIN_API Host::unregisterTimer(Linux::ITimerHandler* handler) { return unregister(timerList, handler); }

tresult PLUGIN_API Host::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
    QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
    if (offerRunLoop)
        QUERY_INTERFACE(iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace x11host
