// The panel's window on Windows: a child window of class "KalmoroEditor_vst3" with a 100 ms
// timer (ID 1), its messages turned into PanelInput calls, and a paint that brings the kept
// off-screen frame up to date through GDI+ and copies it in one BitBlt.
#ifndef UNICODE
#define UNICODE // IDC_ARROW and friends as wide resource names
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <windowsx.h>

#include "editor/PanelSession.h"
#include "editor/PanelWindow.h"

#include "common/NoThrow.h"
#include "skin/GdiplusCanvas.h"

#include <algorithm>

extern HINSTANCE ghInst; // recorded by the module entry when the library is loaded

namespace {

constexpr const wchar_t* className = L"KalmoroEditor_vst3";
constexpr const wchar_t* windowTitle = L"Kalmoro";
constexpr UINT_PTR repaintTimerId = 1;

RECT toRect(const Hardware::PixelRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

class Win32Window final : public PanelWindow
{
public:
    explicit Win32Window(PanelSession& owner) : PanelWindow(owner) {}
    ~Win32Window() override;

    bool create(HWND parent);
    std::uintptr_t id() const override { return reinterpret_cast<std::uintptr_t>(hwnd); }
    // Each call on the window checks it is still there: a null handle would mean the desktop.
    void stopTimer() override
    {
        if (hwnd)
            KillTimer(hwnd, repaintTimerId);
    }
    void captureMouse() override { SetCapture(hwnd); }
    void releaseMouse() override
    {
        if (hwnd && GetCapture() == hwnd)
            ReleaseCapture();
    }
    void repaint() override { invalidate(session.due()); }
    // The host resizes its own window; ours follows, and the next paint makes a frame that fits.
    void resize() override
    {
        if (!hwnd)
            return;
        SetWindowPos(hwnd, nullptr, 0, 0, session.windowWidth(), session.windowHeight(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        dropFrame();
    }

    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT mouse(UINT msg, WPARAM wp, LPARAM lp);
    void invalidate(const Repaint& repaint);
    void paint();
    void invalidateBeyond(const Repaint& drawn, HRGN shown);
    void fillBeyondFrame(HDC dc, const RECT& asked);
    bool keepFrame(HDC windowDc);
    void dropFrame();

    HWND hwnd = nullptr; // null once the window is gone, also when the host destroyed it
    // The off-screen frame and its canvas, from the first paint to the window's end.
    HDC frameDc = nullptr;
    HBITMAP frameBitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    std::unique_ptr<Hardware::GdiplusCanvas> canvas;
};

Win32Window::~Win32Window()
{
    if (hwnd)
        DestroyWindow(hwnd);
    dropFrame();
}

void Win32Window::dropFrame()
{
    canvas.reset();
    if (frameDc)
    {
        SelectObject(frameDc, previousBitmap);
        DeleteObject(frameBitmap);
        DeleteDC(frameDc);
    }
    frameDc = nullptr;
    frameBitmap = nullptr;
}

bool Win32Window::create(HWND parent)
{
    hwnd = CreateWindowExW(0, className, windowTitle, WS_CHILD | WS_VISIBLE, 0, 0, session.windowWidth(),
                           session.windowHeight(), parent, nullptr, ghInst, this);
    if (!hwnd)
        return false;
    SetTimer(hwnd, repaintTimerId, PanelWindow::repaintPeriodMs, nullptr);
    return true;
}

LRESULT CALLBACK Win32Window::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE)
    {
        window = static_cast<Win32Window*>(reinterpret_cast<const CREATESTRUCTW*>(lp)->lpCreateParams);
        window->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    if (!window)
        return DefWindowProcW(hwnd, msg, wp, lp);
    // No exception may unwind into the system's code: out of memory, the message gets the
    // system's own answer (a paint validates the window, and the next tick asks again).
    LRESULT result = 0;
    if (withoutExceptions(false, [&] {
            result = window->message(msg, wp, lp);
            return true;
        }))
        return result;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT Win32Window::message(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg)
    {
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1; // the paint covers every pixel; erasing first would flicker
    case WM_TIMER: invalidate(session.onTimer()); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_CAPTURECHANGED: return mouse(msg, wp, lp);
    // The right button's own messages asked the host already; passed on, this one would reach
    // the host's window and could open a second menu there.
    case WM_CONTEXTMENU: return 0;
    case WM_NCDESTROY:
    {
        // Also when the host takes its window, and ours with it, before removing the view.
        HWND gone = hwnd;
        SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
        hwnd = nullptr;
        return DefWindowProcW(gone, msg, wp, lp);
    }
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT Win32Window::mouse(UINT msg, WPARAM wp, LPARAM lp)
{
    // Button and move positions are client pixels, device pixels that PanelInput maps to the
    // panel's; left of or above the window (while the mouse is captured) they are negative.
    const int x = GET_X_LPARAM(lp);
    const int y = GET_Y_LPARAM(lp);
    switch (msg)
    {
    case WM_LBUTTONDOWN: session.input().press(x, y); break;
    case WM_MOUSEMOVE: session.input().move(y, (GET_KEYSTATE_WPARAM(wp) & MK_SHIFT) != 0); break;
    case WM_LBUTTONUP: session.input().release(); break;
    case WM_CAPTURECHANGED: session.input().captureLost(); break;
    case WM_LBUTTONDBLCLK: session.input().doubleClick(x, y); break;
    case WM_RBUTTONDOWN: session.input().rightPress(x, y); break;
    // Not passed to DefWindowProc, which would follow it with WM_CONTEXTMENU.
    case WM_RBUTTONUP: session.input().rightRelease(x, y); break;
    case WM_MOUSEWHEEL:
    {
        POINT p{x, y}; // screen coordinates for this message
        ScreenToClient(hwnd, &p);
        session.input().wheel(p.x, p.y, static_cast<double>(GET_WHEEL_DELTA_WPARAM(wp)) / WHEEL_DELTA);
        break;
    }
    default: break;
    }
    return 0;
}

// The frame is kept between paints: a paint redraws only what changed since the last one and
// copies what the window needs. Without a frame (GDI refused one) the paint shows nothing and
// the next one tries again.
bool Win32Window::keepFrame(HDC windowDc)
{
    if (canvas)
        return true;
    frameDc = CreateCompatibleDC(windowDc);
    frameBitmap =
        frameDc ? CreateCompatibleBitmap(windowDc, session.scale().width(), session.scale().height()) : nullptr;
    if (!frameBitmap)
    {
        if (frameDc)
            DeleteDC(frameDc);
        frameDc = nullptr;
        return false;
    }
    previousBitmap = SelectObject(frameDc, frameBitmap);
    canvas = std::make_unique<Hardware::GdiplusCanvas>(frameDc, session.scale());
    return true;
}

// Without erasing: the paint covers every pixel it is asked for.
void Win32Window::invalidate(const Repaint& repaint)
{
    if (!hwnd)
        return;
    for (const Hardware::PixelRect& area : repaint.areas)
    {
        const RECT r = toRect(area);
        InvalidateRect(hwnd, &r, FALSE);
    }
}

// The paint draws what changed into the kept frame and copies what its update region asks for.
// What it drew beyond that region (a change since the tick that asked for this paint, which a
// partial expose may bring about early) is invalidated, so the next paint shows it: the window
// never keeps a part of an older frame.
void Win32Window::paint()
{
    HRGN asked = CreateRectRgn(0, 0, 0, 0);
    if (asked)
        GetUpdateRgn(hwnd, asked, FALSE); // before BeginPaint empties it
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    Repaint drawn;
    if (dc && keepFrame(dc))
    {
        drawn = session.render(*canvas);
        canvas->flush();
        // The paint's context is clipped to the update region; the frame holds the panel only.
        const RECT& r = ps.rcPaint;
        const int right = std::min<int>(r.right, session.scale().width()),
                  bottom = std::min<int>(r.bottom, session.scale().height());
        if (r.left < right && r.top < bottom)
            BitBlt(dc, r.left, r.top, right - r.left, bottom - r.top, frameDc, r.left, r.top, SRCCOPY);
        fillBeyondFrame(dc, r);
    }
    EndPaint(hwnd, &ps);
    invalidateBeyond(drawn, asked);
    if (asked)
        DeleteObject(asked);
}

// The parts of `asked` right of the frame and below it, in the surround colour.
void Win32Window::fillBeyondFrame(HDC dc, const RECT& asked)
{
    const int w = session.scale().width(), h = session.scale().height();
    if (asked.right <= w && asked.bottom <= h)
        return;
    HBRUSH surround =
        CreateSolidBrush(RGB((surroundColor >> 16) & 0xFF, (surroundColor >> 8) & 0xFF, surroundColor & 0xFF));
    if (!surround)
        return;
    const RECT right{std::max<LONG>(asked.left, w), asked.top, asked.right, asked.bottom};
    const RECT below{asked.left, std::max<LONG>(asked.top, h), std::min<LONG>(asked.right, w), asked.bottom};
    FillRect(dc, &right, surround); // nothing for an empty rectangle
    FillRect(dc, &below, surround);
    DeleteObject(surround);
}

void Win32Window::invalidateBeyond(const Repaint& drawn, HRGN shown)
{
    HRGN beyond = shown ? CreateRectRgn(0, 0, 0, 0) : nullptr;
    if (!beyond)
    {
        invalidate(drawn); // no regions to work with: all of it again, once
        return;
    }
    for (const Hardware::PixelRect& area : drawn.areas)
        if (HRGN piece = CreateRectRgn(area.x, area.y, area.x + area.width, area.y + area.height))
        {
            CombineRgn(beyond, beyond, piece, RGN_OR);
            DeleteObject(piece);
        }
    CombineRgn(beyond, beyond, shown, RGN_DIFF);
    InvalidateRgn(hwnd, beyond, FALSE); // nothing when it is empty
    DeleteObject(beyond);
}

} // namespace

std::unique_ptr<PanelWindow> PanelWindow::open(PanelSession& session, std::uintptr_t parent, Sizing)
{
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Win32Window::proc;
    wc.hInstance = ghInst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    RegisterClassW(&wc); // fails while another editor's registration stands, which serves us too

    auto window = std::make_unique<Win32Window>(session);
    if (!window->create(reinterpret_cast<HWND>(parent)))
    {
        // A class left registered would outlive an unloaded module with a dangling procedure.
        unregisterClass();
        return nullptr;
    }
    return window;
}

void PanelWindow::unregisterClass()
{
    // Refused while another editor's window of the class exists; the last one takes it away.
    UnregisterClassW(className, ghInst);
}
