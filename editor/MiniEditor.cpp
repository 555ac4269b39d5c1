#include "editor/MiniEditor.h"

#include "controller/Controller.h"
#include "skin/Layout.h"

using namespace Steinberg;

namespace {

constexpr int panelWidth = Hardware::Layout::panelWidth;
constexpr int panelHeight = Hardware::Layout::panelHeight;

} // namespace

MiniEditor::MiniEditor(Controller* owner) : EditorView(owner)
{
    ViewRect size(0, 0, panelWidth, panelHeight);
    setRect(size);
}

MiniEditor::~MiniEditor()
{
    // The window never outlives the view whose pointer it holds.
    if (window)
        removed();
}

Controller& MiniEditor::owner() const
{
    return *static_cast<Controller*>(controller);
}

tresult PLUGIN_API MiniEditor::isPlatformTypeSupported(FIDString type)
{
    return FIDStringsEqual(type, kPlatformTypeHWND) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API MiniEditor::attached(void* parent, FIDString type)
{
    if (isPlatformTypeSupported(type) != kResultTrue || !parent || window)
        return kResultFalse;

    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = moduleInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    RegisterClassW(&wc); // fails while another editor's registration stands, which serves us too

    window = CreateWindowExW(0, className, windowTitle, WS_CHILD | WS_VISIBLE, 0, 0, panelWidth, panelHeight,
                             static_cast<HWND>(parent), nullptr, moduleInstance(), this);
    if (!window)
    {
        // A class left registered would outlive an unloaded module with a dangling procedure.
        UnregisterClassW(className, moduleInstance());
        return kResultFalse;
    }
    SetTimer(window, repaintTimerId, repaintPeriodMs, nullptr);
    return EditorView::attached(parent, type);
}

tresult PLUGIN_API MiniEditor::removed()
{
    if (window)
    {
        KillTimer(window, repaintTimerId);
        endDrag();
        DestroyWindow(window);
        window = nullptr;
    }
    // Refused while another editor's window of the class exists; the last one takes it away.
    UnregisterClassW(className, moduleInstance());
    return EditorView::removed();
}

LRESULT CALLBACK MiniEditor::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* view = reinterpret_cast<MiniEditor*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE)
    {
        view = static_cast<MiniEditor*>(reinterpret_cast<const CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    return view ? view->message(hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT MiniEditor::message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg)
    {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers every pixel; erasing first would flicker
    case WM_TIMER:
        // A drag repaints on every step by itself.
        if (dragParam < 0)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_CAPTURECHANGED:
        return mouse(msg, wp, lp);
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

void MiniEditor::paint(HWND hwnd)
{
    // The whole panel into an off-screen frame, then one copy: the update region is not
    // consulted, and the window never shows a half-drawn frame.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HDC frameDc = CreateCompatibleDC(dc);
    HBITMAP frame = frameDc ? CreateCompatibleBitmap(dc, panelWidth, panelHeight) : nullptr;
    if (frame)
    {
        HGDIOBJ previous = SelectObject(frameDc, frame);
        ParamValues values{};
        for (int id = 0; id < paramCount; ++id)
            values[id] = controller->getParamNormalized(static_cast<Vst::ParamID>(id));
        const double meter = controller->getParamNormalized(ControlMeter);
        {
            PlatformCanvas canvas(canvasTarget(frameDc));
            skin.paint(canvas, owner().appearance, values, meter);
        }
        BitBlt(dc, 0, 0, panelWidth, panelHeight, frameDc, 0, 0, SRCCOPY);
        SelectObject(frameDc, previous);
        DeleteObject(frame);
    }
    if (frameDc)
        DeleteDC(frameDc);
    EndPaint(hwnd, &ps);
}
