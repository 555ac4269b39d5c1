#include "platform/StandInControl.h"
#include "platform/Win32StandIn.h"

#include <cairo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Id = std::uintptr_t;

template <typename Handle>
Handle toHandle(Id id)
{
    return reinterpret_cast<Handle>(id);
}

template <typename Handle>
Id toId(Handle h)
{
    return reinterpret_cast<Id>(h);
}

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter
{
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

struct WindowClass
{
    WNDPROC proc;
    UINT style;
};

struct Window
{
    std::wstring className;
    HINSTANCE instance;
    WNDPROC proc;
    Id parent;
    int x, y, width, height;
    LONG_PTR userData = 0;
    bool invalid = false;
    bool eraseRequested = false;
    Surface pixels;
};

struct Bitmap
{
    Surface surface;
    Id selectedInto = 0;
};

struct Dc
{
    Id window = 0; // a paint DC draws straight into its window
    Id bitmap = 0; // a memory DC draws into its selected bitmap
    Context context;
};

struct Timer
{
    Id window;
    UINT_PTR id;
    TIMERPROC proc;
};

struct State
{
    Id nextId = 0x100; // handles are never reused, so a stale one is simply unknown
    std::map<std::pair<std::wstring, Id>, WindowClass> classes; // by name and instance
    std::map<Id, Window> windows;
    std::map<Id, Bitmap> bitmaps;
    std::map<Id, Dc> dcs;
    std::vector<Timer> timers;
    Id capture = 0;
    Id stockBitmap = 0;
    int defaultCalls = 0;
    UINT lastDefaultMessage = 0;
    std::map<standin::Fault, int> faults;

    Id newId() { return nextId++; }
};

State& state()
{
    static State s;
    return s;
}

// Reserved handle values outside the counter's range.
const HINSTANCE moduleInstanceHandle = toHandle<HINSTANCE>(0x10);
const HCURSOR arrowCursor = toHandle<HCURSOR>(0x20);

bool takeFault(standin::Fault f)
{
    int& pending = state().faults[f];
    if (pending == 0)
        return false;
    --pending;
    return true;
}

Window* findWindow(HWND h)
{
    auto it = state().windows.find(toId(h));
    return it == state().windows.end() ? nullptr : &it->second;
}

Dc* findDc(HDC h)
{
    auto it = state().dcs.find(toId(h));
    return it == state().dcs.end() ? nullptr : &it->second;
}

Bitmap* findBitmap(Id id)
{
    auto it = state().bitmaps.find(id);
    return it == state().bitmaps.end() ? nullptr : &it->second;
}

// A fresh memory DC holds a 1 x 1 monochrome bitmap, as in GDI; a bitmap made "compatible"
// with such a DC is monochrome too.
Id stockBitmap()
{
    State& s = state();
    if (s.stockBitmap == 0)
    {
        s.stockBitmap = s.newId();
        s.bitmaps[s.stockBitmap].surface.reset(cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1));
    }
    return s.stockBitmap;
}

cairo_surface_t* surfaceOf(Dc& dc)
{
    if (dc.window != 0)
    {
        Window* w = findWindow(toHandle<HWND>(dc.window));
        return w ? w->pixels.get() : nullptr;
    }
    Bitmap* b = findBitmap(dc.bitmap);
    return b ? b->surface.get() : nullptr;
}

bool isDescendant(Id child, Id ancestor)
{
    for (Id id = child; id != 0;)
    {
        if (id == ancestor)
            return true;
        Window* w = findWindow(toHandle<HWND>(id));
        id = w ? w->parent : 0;
    }
    return false;
}

template <typename Predicate>
bool removeTimers(Predicate match)
{
    std::vector<Timer>& timers = state().timers;
    const auto end = std::remove_if(timers.begin(), timers.end(), match);
    const bool any = end != timers.end();
    timers.erase(end, timers.end());
    return any;
}

POINT screenOrigin(Id id)
{
    POINT origin{0, 0};
    for (Window* w = findWindow(toHandle<HWND>(id)); w; w = findWindow(toHandle<HWND>(w->parent)))
    {
        origin.x += w->x;
        origin.y += w->y;
    }
    return origin;
}

} // namespace

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    auto [it, added] = state().classes.try_emplace({wc->lpszClassName, toId(wc->hInstance)},
                                                   WindowClass{wc->lpfnWndProc, wc->style});
    if (!added)
        return 0; // ERROR_CLASS_ALREADY_EXISTS
    return static_cast<ATOM>(0xC000 + state().classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance)
{
    if (!className)
        return FALSE;
    State& s = state();
    auto it = s.classes.find({className, toId(instance)});
    if (it == s.classes.end())
        return FALSE;
    for (const auto& [id, w] : s.windows)
        if (w.className == className && w.instance == instance)
            return FALSE; // ERROR_CLASS_HAS_WINDOWS
    s.classes.erase(it);
    return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    return (instance == nullptr && name == IDC_ARROW) ? arrowCursor : nullptr;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    State& s = state();
    if (takeFault(standin::Fault::createWindow) || !className)
        return nullptr;
    auto cls = s.classes.find({className, toId(instance)});
    if (cls == s.classes.end())
        return nullptr;
    if (parent ? !findWindow(parent) : (style & WS_CHILD) != 0)
        return nullptr; // a child needs a live parent

    const Id id = s.newId();
    Window& w = s.windows[id];
    w.className = className;
    w.instance = instance;
    w.proc = cls->second.proc;
    w.parent = toId(parent);
    w.x = x;
    w.y = y;
    w.width = width > 0 ? width : 1;
    w.height = height > 0 ? height : 1;
    w.pixels.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w.width, w.height));
    {
        Context cr(cairo_create(w.pixels.get()));
        cairo_set_source_rgb(cr.get(), 1, 0, 1); // standin::unpaintedColour
        cairo_paint(cr.get());
    }

    const HWND h = toHandle<HWND>(id);
    CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                     title, className, exStyle};
    if (SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0
        || SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
    {
        DestroyWindow(h);
        return nullptr;
    }
    if (style & WS_VISIBLE)
    {
        // A window that appears has everything to paint, background first.
        Window* created = findWindow(h);
        created->invalid = true;
        created->eraseRequested = true;
    }
    return h;
}

BOOL DestroyWindow(HWND h)
{
    State& s = state();
    if (!findWindow(h))
        return FALSE;
    const Id id = toId(h);
    if (s.capture != 0 && isDescendant(s.capture, id))
        ReleaseCapture();
    SendMessageW(h, WM_DESTROY, 0, 0);

    std::vector<Id> children;
    for (const auto& [childId, w] : s.windows)
        if (w.parent == id)
            children.push_back(childId);
    for (Id child : children)
        DestroyWindow(toHandle<HWND>(child));

    SendMessageW(h, WM_NCDESTROY, 0, 0);
    removeTimers([id](const Timer& t) { return t.window == id; });
    s.windows.erase(id);
    return TRUE;
}

BOOL IsWindow(HWND h)
{
    return findWindow(h) ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrW(HWND h, int index)
{
    Window* w = findWindow(h);
    return (w && index == GWLP_USERDATA) ? w->userData : 0;
}

LONG_PTR SetWindowLongPtrW(HWND h, int index, LONG_PTR value)
{
    Window* w = findWindow(h);
    if (!w || index != GWLP_USERDATA)
        return 0;
    return std::exchange(w->userData, value);
}

LRESULT DefWindowProcW(HWND h, UINT msg, WPARAM, LPARAM)
{
    State& s = state();
    ++s.defaultCalls;
    s.lastDefaultMessage = msg;
    switch (msg)
    {
    case WM_NCCREATE:
        return TRUE;
    case WM_PAINT:
    {
        // Validates, so an unhandled paint is not sent again and again.
        PAINTSTRUCT ps;
        if (BeginPaint(h, &ps))
            EndPaint(h, &ps);
        return 0;
    }
    default:
        return 0; // no class brush: WM_ERASEBKGND erases nothing
    }
}

LRESULT SendMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w = findWindow(h);
    return w ? w->proc(h, msg, wp, lp) : 0;
}

BOOL ScreenToClient(HWND h, POINT* point)
{
    if (!findWindow(h) || !point)
        return FALSE;
    const POINT origin = screenOrigin(toId(h));
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND h, POINT* point)
{
    if (!findWindow(h) || !point)
        return FALSE;
    const POINT origin = screenOrigin(toId(h));
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT, TIMERPROC proc)
{
    if (!findWindow(h) || id == 0)
        return 0;
    KillTimer(h, id); // setting an existing timer again replaces it
    state().timers.push_back({toId(h), id, proc});
    return id;
}

BOOL KillTimer(HWND h, UINT_PTR id)
{
    return removeTimers([&](const Timer& t) { return t.window == toId(h) && t.id == id; }) ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND h, const RECT*, BOOL erase)
{
    Window* w = findWindow(h);
    if (!w)
        return FALSE;
    w->invalid = true;
    w->eraseRequested = w->eraseRequested || erase;
    return TRUE;
}

BOOL UpdateWindow(HWND h)
{
    Window* w = findWindow(h);
    if (!w)
        return FALSE;
    if (w->invalid)
        SendMessageW(h, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL GetUpdateRect(HWND h, RECT* rect, BOOL)
{
    Window* w = findWindow(h);
    if (!w || !w->invalid)
        return FALSE;
    if (rect)
        *rect = RECT{0, 0, w->width, w->height}; // the stand-in invalidates whole windows
    return TRUE;
}

HDC BeginPaint(HWND h, PAINTSTRUCT* paint)
{
    State& s = state();
    Window* w = findWindow(h);
    if (!w || !paint)
        return nullptr;
    const Id id = s.newId();
    s.dcs[id].window = toId(h);
    const HDC dc = toHandle<HDC>(id);
    const bool erase = std::exchange(w->eraseRequested, false);
    w->invalid = false;
    paint->hdc = dc;
    paint->rcPaint = RECT{0, 0, w->width, w->height};
    // fErase tells the painter whether the background still needs erasing.
    paint->fErase = (erase && SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0) ? TRUE : FALSE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    Dc* dc = findDc(paint->hdc);
    if (!dc || dc->window == 0)
        return FALSE;
    state().dcs.erase(toId(paint->hdc));
    return TRUE;
}

HDC CreateCompatibleDC(HDC reference)
{
    State& s = state();
    if (takeFault(standin::Fault::createCompatibleDC) || (reference && !findDc(reference)))
        return nullptr;
    const Id id = s.newId();
    s.dcs[id].bitmap = stockBitmap();
    return toHandle<HDC>(id);
}

HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height)
{
    State& s = state();
    Dc* dc = findDc(reference);
    if (takeFault(standin::Fault::createCompatibleBitmap) || !dc || width <= 0 || height <= 0)
        return nullptr;
    const bool monochrome = dc->window == 0 && dc->bitmap == s.stockBitmap;
    const Id id = s.newId();
    s.bitmaps[id].surface.reset(cairo_image_surface_create(monochrome ? CAIRO_FORMAT_A1 : CAIRO_FORMAT_RGB24, width, height));
    return toHandle<HBITMAP>(id);
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ object)
{
    Dc* dc = findDc(h);
    Bitmap* incoming = findBitmap(toId(object));
    // Only memory DCs take bitmaps, and a bitmap sits in one DC at a time (the stock one
    // excepted, which every fresh memory DC shares).
    if (!dc || dc->window != 0 || !incoming)
        return nullptr;
    const Id id = toId(object);
    if (incoming->selectedInto != 0 && incoming->selectedInto != toId(h) && id != state().stockBitmap)
        return nullptr;
    const Id previous = dc->bitmap;
    if (Bitmap* old = findBitmap(previous); old && previous != state().stockBitmap)
        old->selectedInto = 0;
    if (id != state().stockBitmap)
        incoming->selectedInto = toId(h);
    dc->bitmap = id;
    dc->context.reset();
    return reinterpret_cast<HGDIOBJ>(previous);
}

BOOL DeleteObject(HGDIOBJ object)
{
    State& s = state();
    const Id id = toId(object);
    Bitmap* b = findBitmap(id);
    // GDI refuses to delete a bitmap that is still selected into a DC; it then leaks.
    if (!b || id == s.stockBitmap || b->selectedInto != 0)
        return FALSE;
    s.bitmaps.erase(id);
    return TRUE;
}

BOOL DeleteDC(HDC h)
{
    State& s = state();
    Dc* dc = findDc(h);
    if (!dc || dc->window != 0)
        return FALSE; // paint DCs end with EndPaint
    if (Bitmap* b = findBitmap(dc->bitmap); b && dc->bitmap != s.stockBitmap)
        b->selectedInto = 0;
    s.dcs.erase(toId(h));
    return TRUE;
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    Dc* to = findDc(target);
    Dc* from = findDc(source);
    if (!to || !from || rop != SRCCOPY)
        return FALSE;
    cairo_surface_t* src = surfaceOf(*from);
    cairo_surface_t* dst = surfaceOf(*to);
    if (!src || !dst)
        return FALSE;
    cairo_surface_flush(src);
    Context cr(cairo_create(dst));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), src, x - sourceX, y - sourceY);
    cairo_rectangle(cr.get(), x, y, width, height);
    cairo_fill(cr.get());
    cairo_surface_flush(dst);
    return TRUE;
}

HWND SetCapture(HWND h)
{
    State& s = state();
    if (!findWindow(h))
        return nullptr;
    const Id previous = std::exchange(s.capture, toId(h));
    if (previous != 0 && previous != toId(h))
        SendMessageW(toHandle<HWND>(previous), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
    return toHandle<HWND>(previous);
}

HWND GetCapture()
{
    return findWindow(toHandle<HWND>(state().capture)) ? toHandle<HWND>(state().capture) : nullptr;
}

BOOL ReleaseCapture()
{
    const Id previous = std::exchange(state().capture, 0);
    if (previous != 0)
        SendMessageW(toHandle<HWND>(previous), WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

namespace standin {

HINSTANCE moduleInstance()
{
    return moduleInstanceHandle;
}

cairo_t* cairoOf(HDC h)
{
    Dc* dc = findDc(h);
    if (!dc)
        return nullptr;
    if (!dc->context)
    {
        cairo_surface_t* surface = surfaceOf(*dc);
        if (!surface)
            return nullptr;
        dc->context.reset(cairo_create(surface));
    }
    return dc->context.get();
}

void fireTimers()
{
    // A handler may start or stop timers: walk a copy.
    const std::vector<Timer> running = state().timers;
    for (const Timer& t : running)
    {
        const HWND h = toHandle<HWND>(t.window);
        if (t.proc)
            t.proc(h, WM_TIMER, t.id, 0);
        else
            SendMessageW(h, WM_TIMER, t.id, 0);
    }
}

void paintPending()
{
    std::vector<Id> pending;
    for (const auto& [id, w] : state().windows)
        if (w.invalid)
            pending.push_back(id);
    for (Id id : pending)
        UpdateWindow(toHandle<HWND>(id));
}

Pixels windowPixels(HWND h)
{
    Pixels p;
    Window* w = findWindow(h);
    if (!w)
        return p;
    cairo_surface_t* s = w->pixels.get();
    cairo_surface_flush(s);
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    p.argb.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < p.width; ++x)
            p.argb[static_cast<std::size_t>(y) * p.width + x] = row[x] | 0xFF000000u; // RGB24 leaves the top byte undefined
    }
    return p;
}

Counts counts()
{
    const State& s = state();
    Counts c;
    c.windows = static_cast<int>(s.windows.size());
    c.timers = static_cast<int>(s.timers.size());
    c.bitmaps = static_cast<int>(s.bitmaps.size()) - (s.stockBitmap != 0 ? 1 : 0);
    c.dcs = static_cast<int>(s.dcs.size());
    c.classes = static_cast<int>(s.classes.size());
    return c;
}

int windowsOfClass(LPCWSTR className)
{
    int n = 0;
    for (const auto& [id, w] : state().windows)
        n += w.className == className ? 1 : 0;
    return n;
}

bool classRegistered(LPCWSTR className, HINSTANCE instance)
{
    return state().classes.count({className, toId(instance)}) != 0;
}

int defaultCalls()
{
    return state().defaultCalls;
}

UINT lastDefaultMessage()
{
    return state().lastDefaultMessage;
}

void failNext(Fault fault)
{
    ++state().faults[fault];
}

} // namespace standin
