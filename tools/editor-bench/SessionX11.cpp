// The editor embedded in an X11 window of the host's, served by the host's run loop. Paints are
// counted with the X DAMAGE extension: one report for each drawing into the editor's window.
#include "EditorSession.h"
#include "hosting/X11Host.h"

#include <xcb/damage.h>

#include <cstdlib>
#include <ctime>

namespace {

class X11Session final : public EditorSession
{
public:
    explicit X11Session(Steinberg::IPlugView& v) : view(v) {}
    ~X11Session() override
    {
        if (attached)
            view.removed();
        view.setFrame(nullptr);
        if (parent)
            host.destroyWindow(parent);
    }

    bool open()
    {
        if (!host.connected())
            return false;
        xcb_connection_t* x = host.connection();
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
        if (!damage || !damage->present)
            return false;
        std::free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
        const std::uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
        host.onEvent = [this, damageNotify](const xcb_generic_event_t& e) {
            if ((e.response_type & 0x7F) == damageNotify)
                ++paintCount;
        };
        Steinberg::ViewRect size;
        view.getSize(&size); // at the content scale already given
        parent = host.openWindow(40, 40, size.getWidth(), size.getHeight());
        view.setFrame(&host);
        attached = view.attached(reinterpret_cast<void*>(std::uintptr_t{parent}),
                                 Steinberg::kPlatformTypeX11EmbedWindowID) == Steinberg::kResultTrue;
        const std::vector<xcb_window_t> children = host.children(parent);
        if (!attached || children.size() != 1)
            return false;
        // Checked: the round trip also sends the request, which the host's loop never flushes.
        xcb_generic_error_t* error = xcb_request_check(
            x, xcb_damage_create_checked(x, xcb_generate_id(x), children[0], XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES));
        const bool created = error == nullptr;
        std::free(error);
        return created;
    }

    void run(int milliseconds, const std::function<void()>& step) override
    {
        if (!step)
            return host.run(milliseconds);
        for (int elapsed = 0; elapsed < milliseconds; elapsed += stepMs)
        {
            host.run(stepMs);
            step();
        }
    }

    long paints() const override { return paintCount; }

private:
    static constexpr int stepMs = 10;
    Steinberg::IPlugView& view;
    x11host::Host host;
    xcb_window_t parent = 0;
    bool attached = false;
    long paintCount = 0;
};

} // namespace

std::unique_ptr<EditorSession> EditorSession::open(Steinberg::IPlugView& view)
{
    auto session = std::make_unique<X11Session>(view);
    return session->open() ? std::move(session) : nullptr;
}

double EditorSession::processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
