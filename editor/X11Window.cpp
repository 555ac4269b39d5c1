// The panel's window on Linux: an X11 child of the host's window (through XCB, on a connection
// of its own), served by whoever hosts it: the connection's descriptor signals its events, and a
// tick every PanelWindow::repaintPeriodMs repaints what changed. Pointer events become
// PanelInput calls; a paint brings the kept off-screen frame up to date through cairo and copies
// what changed, and what was exposed, into the window.
#include "editor/DoubleClick.h"
#include "editor/PanelSession.h"
#include "editor/PanelWindow.h"
#include "editor/ViewSize.h"

#include "skin/CairoCanvas.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr xcb_button_t leftButton = 1;
constexpr xcb_button_t rightButton = 3;
constexpr xcb_button_t wheelAway = 4; // one notch each
constexpr xcb_button_t wheelTowards = 5;
constexpr xcb_window_t largestWindowId = 0x1FFFFFFF; // X resource IDs have 29 bits
constexpr std::size_t putImageHeaderBytes = 24;
constexpr std::uint8_t frameDepth = 24; // cairo's RGB24 rows are 32-bit xRGB, as a depth-24 ZPixmap

// The frame's pixels go to the window as they are: this needs a little-endian TrueColor screen of
// depth 24 with 32 bits per pixel and the usual channel masks, as X servers on PCs have.
bool takesFramePixels(const xcb_setup_t* setup, const xcb_screen_t* screen)
{
    if (screen->root_depth != frameDepth || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool format = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        format = format || (f.data->depth == frameDepth && f.data->bits_per_pixel == 32);
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                return format && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                       v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    return false;
}

class X11Window final : public PanelWindow
{
public:
    X11Window(PanelSession& owner, Sizing howSized) : PanelWindow(owner), sizing(howSized) {}
    ~X11Window() override;

    bool create(xcb_window_t parent);
    std::uintptr_t id() const override { return window; }
    void stopTimer() override {} // the ticks are the server's to stop
    // A press holds the pointer until its release anyway (X's implicit grab).
    void captureMouse() override {}
    void releaseMouse() override;
    void repaint() override { repaintPending = true; }
    void resize() override;

    int eventDescriptor() const override { return xcb_get_file_descriptor(connection); }
    // Handles what the connection has for us; on a tick also repaints what changed.
    bool serve(bool tick) override;

private:
    struct Size
    {
        int width, height;
        bool ofOurWindow; // or of our parent
    };

    void handle(const xcb_generic_event_t& event);
    void heardSize(const xcb_configure_notify_event_t& event, std::uint32_t sequence);
    void followHost();
    void pointer(xcb_button_t button, int x, int y, xcb_timestamp_t time);
    void show();
    void copy(Hardware::PixelRect area);
    void fillBeyondFrame(const Hardware::PixelRect& area);
    void hintSize();
    bool makeFrame(); // the off-screen frame at the view's size and scale
    void dropFrame();

    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0, parentWindow = 0;
    xcb_gcontext_t gc = 0;
    int width = 0, height = 0;   // the window as the server has it, or will at our request
    std::uint32_t ownResize = 0; // the sequence number of our last resize request
    // A learnt window follows the host: the newest size it gave, ours or our parent's, of the
    // events served so far; taken once they are all read.
    std::optional<Size> hostSize;
    int frameWidth = 0, frameHeight = 0; // the kept frame: the panel at the view's scale
    std::size_t maxRequestBytes = 0;
    Sizing sizing;
    cairo_surface_t* frame = nullptr;
    cairo_t* context = nullptr;
    std::unique_ptr<Hardware::CairoCanvas> canvas;
    std::vector<std::uint8_t> band; // rows of a partial copy, packed
    DoubleClick clicks;
    bool repaintPending = false;
    Hardware::PixelRect exposed{};
};

bool X11Window::create(xcb_window_t parent)
{
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return false;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parent), nullptr);
    if (!geometry)
        return false; // no such window
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_t* screen = nullptr;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        if (s.data->root == root)
            screen = s.data;
    if (!screen || !takesFramePixels(setup, screen))
        return false;

    width = session.windowWidth();
    height = session.windowHeight();
    window = xcb_generate_id(connection);
    parentWindow = parent;
    // No background: the frame covers every pixel, and clearing first would flicker.
    const std::uint32_t learning = sizing == Sizing::learnt ? XCB_EVENT_MASK_STRUCTURE_NOTIFY : 0;
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_1_MOTION |
                                        XCB_EVENT_MASK_LEAVE_WINDOW | learning,
                                    screen->default_colormap};
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_create_window_checked(
                        connection, screen->root_depth, window, parent, 0, 0, static_cast<std::uint16_t>(width),
                        static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values));
    if (error)
    {
        std::free(error);
        window = 0;
        return false;
    }
    gc = xcb_generate_id(connection);
    // The foreground fills what the panel leaves of the window; images ignore it.
    const std::uint32_t surround = surroundColor;
    xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND, &surround);
    if (sizing == Sizing::learnt)
    {
        // Some hosts size the parent they gave and leave our window to follow it.
        const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, parent, XCB_CW_EVENT_MASK, &structure);
        hintSize();
    }
    xcb_map_window(connection, window);
    maxRequestBytes = std::size_t{xcb_get_maximum_request_length(connection)} * 4;

    if (!makeFrame())
        return false;
    xcb_flush(connection);
    return true;
}

X11Window::~X11Window()
{
    dropFrame();
    if (window)
    {
        // Also when the host destroyed its window, and ours with it, first: the error that
        // comes back is an event nobody reads. The round trip after it lets the host find the
        // window gone as soon as the view is removed.
        xcb_free_gc(connection, gc);
        xcb_destroy_window(connection, window);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    if (connection)
        xcb_disconnect(connection);
}

// ICCCM's WM_NORMAL_HINTS: the panel's own size at the host's content scale as the base, and its
// smallest zoom as the smallest size.
void X11Window::hintSize()
{
    enum : std::uint32_t
    {
        minSizeGiven = 16,
        baseSizeGiven = 256,
    };
    constexpr int fields = 18; // flags, x, y, w, h, min w h, max w h, increments, aspects, base w h, gravity
    std::uint32_t hints[fields] = {};
    const double contentScale = session.contentScale();
    const Hardware::DeviceScale smallest(ViewSize::deviceScale(contentScale, Mini::smallestEditorZoom));
    const Hardware::DeviceScale base(ViewSize::deviceScale(contentScale, Mini::defaultEditorZoom));
    hints[0] = minSizeGiven | baseSizeGiven;
    hints[5] = static_cast<std::uint32_t>(smallest.width());
    hints[6] = static_cast<std::uint32_t>(smallest.height());
    hints[15] = static_cast<std::uint32_t>(base.width());
    hints[16] = static_cast<std::uint32_t>(base.height());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        fields, hints);
}

bool X11Window::makeFrame()
{
    frameWidth = session.scale().width();
    frameHeight = session.scale().height();
    frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, frameWidth, frameHeight);
    context = cairo_create(frame);
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS)
        return false;
    canvas = std::make_unique<Hardware::CairoCanvas>(context, session.scale());
    return true;
}

void X11Window::dropFrame()
{
    canvas.reset();
    if (context)
        cairo_destroy(context);
    if (frame)
        cairo_surface_destroy(frame);
    context = nullptr;
    frame = nullptr;
}

// The window takes the session's size, unless it has it already (a learnt window that the host
// sized), and the frame the session's scale. Without a frame (cairo refused one at this size)
// nothing is shown until the next resize.
void X11Window::resize()
{
    if (session.windowWidth() != width || session.windowHeight() != height)
    {
        width = session.windowWidth();
        height = session.windowHeight();
        const std::uint32_t size[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        ownResize =
            xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size).sequence;
    }
    if (!frame || frameWidth != session.scale().width() || frameHeight != session.scale().height())
    {
        dropFrame();
        if (!makeFrame())
            dropFrame();
    }
    exposed = {0, 0, width, height}; // the surround too, which no repaint of the panel covers
    xcb_flush(connection);
}

void X11Window::releaseMouse()
{
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME); // nothing when another client holds it
    xcb_flush(connection);
}

bool X11Window::serve(bool tick)
{
    if (xcb_connection_has_error(connection))
        return false; // the server is gone
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
    {
        handle(*event);
        std::free(event);
    }
    followHost();
    const bool due = tick && !session.onTimer().none();
    if (due || repaintPending || !Hardware::isEmpty(exposed))
        show();
    return true;
}

void X11Window::handle(const xcb_generic_event_t& event)
{
    constexpr std::uint8_t sentByClient = 0x80;
    switch (event.response_type & ~sentByClient)
    {
    case XCB_EXPOSE:
    {
        const auto& e = reinterpret_cast<const xcb_expose_event_t&>(event);
        exposed = Hardware::unite(exposed, {e.x, e.y, e.width, e.height});
        break;
    }
    case XCB_BUTTON_PRESS:
    {
        const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
        pointer(e.detail, e.event_x, e.event_y, e.time);
        break;
    }
    case XCB_BUTTON_RELEASE:
    {
        // The press's implicit grab brings the release here, wherever the pointer went.
        const auto& e = reinterpret_cast<const xcb_button_release_event_t&>(event);
        if (e.detail == leftButton)
            session.input().release();
        else if (e.detail == rightButton)
            session.input().rightRelease(e.event_x, e.event_y);
        break;
    }
    case XCB_MOTION_NOTIFY:
    {
        const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        session.input().move(e.event_y, (e.state & XCB_MOD_MASK_SHIFT) != 0);
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        // Only heard when the window learns its size.
        heardSize(reinterpret_cast<const xcb_configure_notify_event_t&>(event), event.full_sequence);
        break;
    case XCB_LEAVE_NOTIFY:
        // Another client grabbed the pointer while a drag held it.
        if (reinterpret_cast<const xcb_leave_notify_event_t&>(event).mode == XCB_NOTIFY_MODE_GRAB)
            session.input().captureLost();
        break;
    default: break; // errors of requests on a window the host took away, among others
    }
}

// A learnt window's size, or its parent's, as the server tells it. What it told of our window before
// our last resize request is stale (the size we asked for replaced it), and what it tells since of
// a size we asked for is that request's answer: neither is the host's.
void X11Window::heardSize(const xcb_configure_notify_event_t& event, std::uint32_t sequence)
{
    if (event.window == window)
    {
        const bool beforeOurResize = static_cast<std::int32_t>(sequence - ownResize) < 0;
        if (!beforeOurResize)
            hostSize = Size{event.width, event.height, true};
    }
    else if (event.window == parentWindow)
    {
        hostSize = Size{event.width, event.height, false};
    }
}

// The panel takes the newest size the host gave, once, when it differs from the window's: our
// window then has it already, or is asked for it when the host sized our parent.
void X11Window::followHost()
{
    if (!hostSize)
        return;
    const Size given = *hostSize;
    hostSize.reset();
    if (given.width == width && given.height == height)
        return;
    if (given.ofOurWindow)
    {
        width = given.width;
        height = given.height;
    }
    session.takeSize(given.width, given.height);
}

void X11Window::pointer(xcb_button_t button, int x, int y, xcb_timestamp_t time)
{
    if (button == leftButton)
    {
        // The double-click distance is in panel pixels: wider on a denser screen, as Windows
        // widens its double-click rectangle with the display's DPI.
        if (clicks.isSecondPress(session.scale().toPanel(x), session.scale().toPanel(y), time))
            session.input().doubleClick(x, y);
        else
            session.input().press(x, y);
    }
    else if (button == rightButton)
    {
        session.input().rightPress(x, y);
    }
    else if (button == wheelAway || button == wheelTowards)
    {
        session.input().wheel(x, y, button == wheelAway ? 1.0 : -1.0);
    }
}

void X11Window::show()
{
    if (!canvas)
        return;
    const Repaint drawn = session.render(*canvas);
    cairo_surface_flush(frame);
    copy(exposed);
    for (const Hardware::PixelRect& area : drawn.areas)
        copy(area);
    exposed = {};
    repaintPending = false;
    xcb_flush(connection);
}

// The frame's part of `area` in bands of rows that fit one request, and the rest of it within
// the window in the surround colour.
void X11Window::copy(Hardware::PixelRect area)
{
    const int right = std::min(area.x + area.width, width), bottom = std::min(area.y + area.height, height);
    area.x = std::max(area.x, 0);
    area.y = std::max(area.y, 0);
    area.width = right - area.x;
    area.height = bottom - area.y;
    if (Hardware::isEmpty(area))
        return;
    fillBeyondFrame(area);
    const int frameRight = std::min(right, frameWidth), frameBottom = std::min(bottom, frameHeight);
    if (area.x >= frameRight || area.y >= frameBottom)
        return;
    const std::uint8_t* pixels = cairo_image_surface_get_data(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    const std::size_t rowBytes = static_cast<std::size_t>(frameRight - area.x) * 4;
    const int rowsPerRequest =
        static_cast<int>(std::max<std::size_t>(1, (maxRequestBytes - putImageHeaderBytes) / rowBytes));
    for (int y = area.y; y < frameBottom; y += rowsPerRequest)
    {
        const int rows = std::min(rowsPerRequest, frameBottom - y);
        const std::uint8_t* data = pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(area.x) * 4;
        if (rowBytes != static_cast<std::size_t>(stride))
        {
            band.resize(rowBytes * rows);
            for (int r = 0; r < rows; ++r)
                std::copy_n(data + static_cast<std::size_t>(r) * stride, rowBytes, band.data() + rowBytes * r);
            data = band.data();
        }
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                      static_cast<std::uint16_t>(frameRight - area.x), static_cast<std::uint16_t>(rows),
                      static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(y), 0, frameDepth,
                      static_cast<std::uint32_t>(rowBytes * rows), data);
    }
}

// The parts of `area` right of the frame and below it.
void X11Window::fillBeyondFrame(const Hardware::PixelRect& area)
{
    const int right = area.x + area.width, bottom = area.y + area.height;
    xcb_rectangle_t beyond[2];
    std::uint32_t count = 0;
    if (right > frameWidth)
    {
        const int left = std::max(area.x, frameWidth);
        beyond[count++] = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(area.y),
                           static_cast<std::uint16_t>(right - left), static_cast<std::uint16_t>(area.height)};
    }
    if (bottom > frameHeight && area.x < frameWidth)
    {
        const int top = std::max(area.y, frameHeight);
        beyond[count++] = {static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(top),
                           static_cast<std::uint16_t>(std::min(right, frameWidth) - area.x),
                           static_cast<std::uint16_t>(bottom - top)};
    }
    if (count > 0)
        xcb_poly_fill_rectangle(connection, window, gc, count, beyond);
}

} // namespace

std::unique_ptr<PanelWindow> PanelWindow::open(PanelSession& session, std::uintptr_t parent, Sizing sizing)
{
    auto window = std::make_unique<X11Window>(session, sizing);
    if (parent > largestWindowId || !window->create(static_cast<xcb_window_t>(parent)))
        return nullptr;
    return window;
}

void PanelWindow::unregisterClass() {} // X11 windows have no class to register
