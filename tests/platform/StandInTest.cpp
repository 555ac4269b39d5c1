// The Win32 stand-in behaves the way the editor's window code relies on Win32 behaving:
// creation messages, capture hand-over, the paint cycle, GDI object rules, timers and the
// refusal of stale handles.
#include "platform/StandInControl.h"
#include "platform/Win32StandIn.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen
{
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// What the recording window procedure saw, and how it answers creation.
std::vector<Seen> seen;
// Returning FALSE to WM_NCCREATE abandons the creation, and CreateWindowExW then gives null.
LRESULT answerNcCreate = TRUE;
// -1 makes the creation fail at WM_CREATE, one step later; 0 lets it go on.
LRESULT answerCreate = 0;
void* creationParameter = nullptr;

LRESULT CALLBACK recordingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // Recorded before any answer is given, so refused creations leave their messages too, and a
    // message sent while another is being handled comes after it in the list.
    seen.push_back({msg, wp, lp});
    if (msg == WM_NCCREATE)
    {
        // The CREATESTRUCTW is only good during the message, so the pointer is copied out here.
        creationParameter = reinterpret_cast<const CREATESTRUCTW*>(lp)->lpCreateParams;
        return answerNcCreate;
    }
    if (msg == WM_CREATE)
        return answerCreate;
    return DefWindowProcW(h, msg, wp, lp);
}

std::vector<UINT> messages()
{
    std::vector<UINT> m;
    for (const Seen& s : seen)
        m.push_back(s.msg);
    return m;
}

class StandIn : public ::testing::Test
{
protected:
    static constexpr const wchar_t* className = L"StandInTest";

    void SetUp() override
    {
        // Taken before the class is registered, so TearDown has to unregister it before comparing.
        before = standin::counts();
        seen.clear();
        answerNcCreate = TRUE;
        answerCreate = 0;
        WNDCLASSW wc{};
        wc.lpfnWndProc = recordingProc;
        wc.hInstance = standin::moduleInstance();
        wc.lpszClassName = className;
        ASSERT_NE(RegisterClassW(&wc), 0);
    }

    void TearDown() override
    {
        // Windows go first because a class with living windows cannot be unregistered.
        for (HWND w : windows)
            DestroyWindow(w);
        EXPECT_TRUE(UnregisterClassW(className, standin::moduleInstance()));
        const standin::Counts after = standin::counts();
        EXPECT_EQ(after.windows, before.windows);
        EXPECT_EQ(after.timers, before.timers);
        EXPECT_EQ(after.bitmaps, before.bitmaps);
        EXPECT_EQ(after.dcs, before.dcs);
        EXPECT_EQ(after.classes, before.classes);
    }

    HWND create(HWND parent, int x, int y, void* param = nullptr)
    {
        // A popup without border or caption has its client area starting at x, y, which the screen
        // conversion test counts on.
        const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
        HWND w = CreateWindowExW(0, className, L"test", style, x, y, 40, 30, parent, nullptr,
                                 standin::moduleInstance(), param);
        // Children are not kept, since destroying their parent destroys them as well.
        if (w && !parent)
            windows.push_back(w);
        return w;
    }

    standin::Counts before;
    std::vector<HWND> windows;
};

TEST_F(StandIn, creationSendsNcCreateWithTheParameterThenCreate)
{
    int tag = 0;
    HWND w = create(nullptr, 0, 0, &tag);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    EXPECT_EQ(creationParameter, &tag);

    seen.clear();
    ASSERT_TRUE(DestroyWindow(w));
    windows.clear();
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(StandIn, creationFailsCleanly)
{
    answerNcCreate = FALSE;
    EXPECT_EQ(create(nullptr, 0, 0), nullptr);
    answerNcCreate = TRUE;
    answerCreate = -1;
    EXPECT_EQ(create(nullptr, 0, 0), nullptr);
    answerCreate = 0;
    // Both answers are favourable again, so this null comes from the armed fault and not from the
    // window procedure.
    standin::failNext(standin::Fault::createWindow);
    EXPECT_EQ(create(nullptr, 0, 0), nullptr);
    EXPECT_EQ(CreateWindowExW(0, className, L"", WS_CHILD, 0, 0, 9, 9, nullptr, nullptr, standin::moduleInstance(), nullptr),
              nullptr)
        << "a child window needs a parent";
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 9, 9, nullptr, nullptr, standin::moduleInstance(), nullptr),
              nullptr);
    // Creations refused halfway, after the procedure was already called, must not stay counted as
    // windows.
    EXPECT_EQ(standin::counts().windows, before.windows);
    ASSERT_NE(create(nullptr, 0, 0), nullptr) << "a failure is used up by one call";
}

TEST_F(StandIn, classesRegisterOnceAndStayWhileWindowsExist)
{
    WNDCLASSW again{};
    again.lpfnWndProc = recordingProc;
    again.hInstance = standin::moduleInstance();
    again.lpszClassName = className;
    EXPECT_EQ(RegisterClassW(&again), 0);

    HWND w = create(nullptr, 0, 0);
    EXPECT_FALSE(UnregisterClassW(className, standin::moduleInstance()));
    EXPECT_FALSE(UnregisterClassW(className, nullptr)) << "classes belong to their instance";
    DestroyWindow(w);
    windows.clear();
    ASSERT_TRUE(UnregisterClassW(className, standin::moduleInstance()));
    EXPECT_FALSE(UnregisterClassW(className, standin::moduleInstance()));
    ASSERT_NE(RegisterClassW(&again), 0); // for TearDown
}

TEST_F(StandIn, staleHandlesAreRefused)
{
    HWND w = create(nullptr, 0, 0);
    // The variable keeps its old value, so each call below gets a handle whose window is gone;
    // none may reach recordingProc.
    DestroyWindow(w);
    windows.clear();
    seen.clear();
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(SendMessageW(w, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 0u);
    EXPECT_FALSE(KillTimer(w, 1));
    EXPECT_FALSE(InvalidateRect(w, nullptr, FALSE));
    // Null alone could also mean that nobody held the capture before, so GetCapture has to confirm
    // that nothing was captured.
    EXPECT_EQ(SetCapture(w), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(seen.empty());
}

TEST_F(StandIn, captureChangesTellTheWindowThatLosesIt)
{
    HWND top = create(nullptr, 0, 0);
    HWND a = create(top, 0, 0);
    HWND b = create(top, 0, 0);
    seen.clear();

    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(SetCapture(b), a);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, WM_CAPTURECHANGED);
    // The loser is told who gains the capture; on a plain release, further down, this is 0.
    EXPECT_EQ(seen[0].lp, reinterpret_cast<LPARAM>(b));
    EXPECT_EQ(GetCapture(), b);

    seen.clear();
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, WM_CAPTURECHANGED);
    EXPECT_EQ(seen[0].lp, 0);

    // Destroying a parent takes the capture from its child before the child goes.
    SetCapture(a);
    seen.clear();
    DestroyWindow(top);
    windows.clear();
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_FALSE(seen.empty());
    // Only the first message is checked, because the destruction messages of the whole tree land
    // in the same list.
    EXPECT_EQ(seen[0].msg, WM_CAPTURECHANGED);
}

TEST_F(StandIn, paintCycleValidatesAndErasesOnlyWhenAsked)
{
    HWND w = create(nullptr, 0, 0);
    seen.clear();
    UpdateWindow(w);
    // WM_ERASEBKGND is second in the list because it is sent from within the handling of WM_PAINT,
    // when the default procedure begins painting.
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND})) << "a new visible window paints, background first";

    seen.clear();
    UpdateWindow(w);
    EXPECT_TRUE(seen.empty()) << "a painted window is valid";

    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    InvalidateRect(w, nullptr, FALSE);
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_TRUE(GetUpdateRect(w, nullptr, FALSE));
    standin::paintPending();
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_PAINT})) << "invalidations merge; no erase was asked for";

    seen.clear();
    SendMessageW(w, WM_PAINT, 0, 0);
    EXPECT_EQ(standin::lastDefaultMessage(), WM_PAINT);
}

TEST_F(StandIn, windowPositionsNestForScreenConversion)
{
    HWND top = create(nullptr, 100, 50);
    HWND child = create(top, 7, 9);
    // A child's position counts from its parent's client area, so x is 150 - 100 - 7 = 43 and y is
    // 80 - 50 - 9 = 21.
    POINT p{150, 80};
    ASSERT_TRUE(ScreenToClient(child, &p));
    EXPECT_EQ(p.x, 150 - 100 - 7);
    EXPECT_EQ(p.y, 80 - 50 - 9);
    ASSERT_TRUE(ClientToScreen(child, &p));
    EXPECT_EQ(p.x, 150);
    EXPECT_EQ(p.y, 80);
}

TEST_F(StandIn, timersFireUntilKilledOrTheirWindowGoes)
{
    HWND w = create(nullptr, 0, 0);
    ASSERT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
    SetTimer(w, 7, 50, nullptr); // replaces, does not add
    EXPECT_EQ(standin::counts().timers, before.timers + 1);
    seen.clear();
    // Delivers WM_TIMER without waiting for the interval; one message shows that the second
    // SetTimer left a single timer.
    standin::fireTimers();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, WM_TIMER);
    EXPECT_EQ(seen[0].wp, 7u);

    EXPECT_TRUE(KillTimer(w, 7));
    EXPECT_FALSE(KillTimer(w, 7));
    SetTimer(w, 1, 100, nullptr);
    // Timer 1 is left running on purpose: destroying its window has to remove it.
    DestroyWindow(w);
    windows.clear();
    EXPECT_EQ(standin::counts().timers, before.timers);
}

TEST(MessageParameters, positionsAreSigned16BitHalves)
{
    // As a WORD, -5 is 65531; the macro must read the half as signed to get -5 back, as with
    // negative coordinates left of the client area.
    const LPARAM lp = MAKELPARAM(static_cast<WORD>(-5), 300);
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 300);
    const WPARAM wp = MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-240));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wp), -240);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(wp), MK_SHIFT);
}

// Adds nothing to the fixture, but gives the drawing tests their own suite name with the same leak
// checks.
class Gdi : public StandIn
{
};

TEST_F(Gdi, doubleBufferedFrameReachesTheWindow)
{
    HWND w = create(nullptr, 0, 0);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    ASSERT_NE(dc, nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP frame = CreateCompatibleBitmap(dc, 40, 30);
    // Returns the stock bitmap the DC started with, which must be selected back before the frame
    // can be deleted.
    HGDIOBJ previous = SelectObject(mem, frame);
    ASSERT_NE(previous, nullptr);
    // Two DCs, the paint DC and the memory DC; the stock bitmap is not counted among the bitmaps.
    EXPECT_EQ(standin::counts().dcs, before.dcs + 2);
    EXPECT_EQ(standin::counts().bitmaps, before.bitmaps + 1);

    cairo_t* cr = standin::cairoOf(mem);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 10, 10, 5, 5);
    cairo_fill(cr);

    // So far the drawing is only in the frame; the window changes with BitBlt.
    EXPECT_EQ(standin::windowPixels(w).at(0, 0), standin::unpaintedColour);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 40, 30, mem, 0, 0, SRCCOPY));
    const standin::Pixels px = standin::windowPixels(w);
    // Pixels are 0xAARRGGBB: opaque blue here, and red at 12, 12, inside the square from 10 to 15.
    EXPECT_EQ(px.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(px.at(12, 12), 0xFFFF0000u);

    EXPECT_FALSE(DeleteObject(frame)) << "a selected bitmap cannot be deleted";
    EXPECT_EQ(SelectObject(mem, previous), frame);
    EXPECT_TRUE(DeleteObject(frame));
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_FALSE(DeleteDC(dc)) << "a paint DC ends with EndPaint";
    EXPECT_TRUE(EndPaint(w, &ps));
}

TEST_F(Gdi, bitmapCompatibleWithAFreshMemoryDcIsMonochrome)
{
    // The classic mistake: the frame made from the memory DC instead of the window's DC.
    HWND w = create(nullptr, 0, 0);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HDC mem = CreateCompatibleDC(dc);
    // A new memory DC holds a monochrome bitmap, and the frame takes its format from that.
    HBITMAP frame = CreateCompatibleBitmap(mem, 40, 30);
    HGDIOBJ previous = SelectObject(mem, frame);
    cairo_t* cr = standin::cairoOf(mem);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    BitBlt(dc, 0, 0, 40, 30, mem, 0, 0, SRCCOPY);
    // Only the loss of red is checked, not which colour comes out instead.
    EXPECT_NE(standin::windowPixels(w).at(5, 5), 0xFFFF0000u);
    SelectObject(mem, previous);
    DeleteObject(frame);
    DeleteDC(mem);
    EndPaint(w, &ps);
}

TEST_F(Gdi, aBitmapSitsInOneDcAtATime)
{
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HWND w = create(nullptr, 0, 0);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ stock = SelectObject(a, bmp);
    EXPECT_EQ(SelectObject(b, bmp), nullptr);
    EXPECT_EQ(SelectObject(dc, bmp), nullptr) << "window DCs take no bitmaps";
    // The bitmap is still selected in this DC, so the DeleteObject that follows succeeds only
    // because the DC is gone.
    EXPECT_TRUE(DeleteDC(a)) << "deleting the DC frees its bitmap for deletion";
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_FALSE(DeleteObject(stock)) << "the stock bitmap is never deleted";
    DeleteDC(b);
    EndPaint(w, &ps);

    standin::failNext(standin::Fault::createCompatibleDC);
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
    // Armed for bitmaps before another DC is made; the fault is meant for the bitmap call, not for
    // that one.
    standin::failNext(standin::Fault::createCompatibleBitmap);
    HDC c = CreateCompatibleDC(nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(c, 4, 4), nullptr);
    DeleteDC(c);
}

} // namespace
