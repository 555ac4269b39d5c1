// The Win32 window turns mouse messages into the panel's rules: positions, Shift, the wheel's
// screen coordinates and notches, double clicks, capture. The rules themselves are tested on the
// core (PanelInputTest.cpp); here only what the window adds.
#include "ControlPoints.h"
#include "HostileCalls.h"
#include "Win32Harness.h"

namespace edtest {
namespace {

using EditorMessages = EditorTest;

// Ten pixels up add 0.06 to 0.4, but with Shift in the move message only 0.005.
TEST_F(EditorMessages, dragHoldsTheMouseAndReadsShift)
{
    struct Case
    {
        bool shift;
        double sent;
    } cases[] = {{false, 0.46}, {true, 0.405}};
    for (const Case& c : cases)
    {
        set(Mini::Depth, 0.4);
        press(window, 300, 250);
        EXPECT_EQ(GetCapture(), window);
        moveTo(window, 300, 240, c.shift);
        release(window, 300, 240);
        EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), perform(Mini::Depth, c.sent), end(Mini::Depth)}))
            << "Shift " << c.shift;
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// The -10 travels as the 16-bit word 65526 and must be read back signed: 260 pixels of 0.0005 then
// add 0.13 to 0.4. Read unsigned, it would be a long move down.
TEST_F(EditorMessages, capturedPositionsAboveTheWindowAreNegative)
{
    set(Mini::Depth, 0.4);
    press(window, 300, 250);
    moveTo(window, 300, -10, true); // 260 pixels up, fine
    release(window, 300, -10);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), perform(Mini::Depth, 0.53), end(Mini::Depth)}));
}

TEST_F(EditorMessages, wheelTakesScreenPositionsAndNotches)
{
    struct Case
    {
        int delta;
        double sent;
    } cases[] = {{120, 0.645}, {-120, 0.595}, {60, 0.6325}};
    // Rate restarts at 0.62 each time, so a notch of 120 shows as 0.025 and half a notch as
    // 0.0125.
    for (const Case& c : cases)
    {
        set(Mini::Rate, 0.62);
        EXPECT_EQ(wheel(window, 90, 280, c.delta), 0);
        EXPECT_EQ(take(), bracket(Mini::Rate, c.sent)) << "delta " << c.delta;
    }
    EXPECT_EQ(wheel(window, 90, 150, 120), 0) << "outside every column, still answered";
    EXPECT_TRUE(take().empty());
}

TEST_F(EditorMessages, doubleClickMessageResetsAColumn)
{
    set(Mini::Resonance, 0.8);
    press(window, 556, 280);
    release(window, 556, 280);
    // Windows sends this in place of a second button-down, so it has to open an edit itself; the
    // first click left an empty begin and end.
    doubleClick(window, 556, 280);
    release(window, 556, 280);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Resonance), end(Mini::Resonance), begin(Mini::Resonance),
                                          perform(Mini::Resonance, 0.27), end(Mini::Resonance)}));
}

TEST_F(EditorMessages, losingTheCaptureEndsTheDrag)
{
    press(window, 300, 250);
    // Windows tells the old holder at once, so the edit is closed before the move and the release
    // arrive, and neither adds an event.
    SetCapture(hostWindow); // another window takes the mouse
    moveTo(window, 300, 200);
    release(window, 300, 200);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), end(Mini::Depth)}));
    // The host window outlives this test and would otherwise still hold the mouse in the next one.
    ReleaseCapture();
}

TEST_F(EditorMessages, lookPressDuringADragLetsTheMouseGo)
{
    press(window, 300, 250);
    press(window, 700, 60);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), end(Mini::Depth), dirty()}));
    EXPECT_EQ(controller->panel.look, Mini::Vintage);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(EditorMessages, otherButtonsDoNothing)
{
    // The point lies in Depth's column, where a left press would begin an edit.
    for (UINT msg : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP})
        SendMessageW(window, msg, 0, at(300, 250));
    EXPECT_TRUE(take().empty());
}

// The messages the queue delivers, as the window system would.
void pump()
{
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void rightClick(HWND w, int x, int y)
{
    PostMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, at(x, y));
    PostMessageW(w, WM_RBUTTONUP, 0, at(x, y));
    pump();
}

// The windows WM_CONTEXTMENU is sent to while it lives, seen by a hook on the thread's sent messages.
class ContextMenuMessages
{
public:
    ContextMenuMessages() : hook(SetWindowsHookExW(WH_CALLWNDPROC, &seen, nullptr, GetCurrentThreadId()))
    {
        active = this;
    }
    ~ContextMenuMessages()
    {
        UnhookWindowsHookEx(hook);
        active = nullptr;
    }
    ContextMenuMessages(const ContextMenuMessages&) = delete;
    ContextMenuMessages& operator=(const ContextMenuMessages&) = delete;
    bool hooked() const { return hook != nullptr; }
    std::vector<HWND> targets;

private:
    static LRESULT CALLBACK seen(int code, WPARAM wp, LPARAM lp)
    {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && active && m->message == WM_CONTEXTMENU)
            active->targets.push_back(m->hwnd);
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    static inline ContextMenuMessages* active = nullptr;
    HHOOK hook;
};

// Right clicks through the message queue over each control at content scales 1 and 2: the host
// is asked for that control's menu with the view, the menu pops up at the release in client
// pixels and is released; over the background nothing. The click sends no WM_CONTEXTMENU, and
// the one DefWindowProc makes of a passed-on button-up opens no second menu and stays in the
// editor's window, away from the host's.
TEST_F(HostTest, rightClickOpensTheHostsMenuForTheControl)
{
    controller->setComponentHandler(&menus);
    HWND large = probe::createHostWindow(0, 0);
    SetWindowPos(large, nullptr, 0, 0, 1800, 1120, SWP_NOZORDER);
    MiniEditor* editor = openEditor(large);
    ASSERT_NE(editor, nullptr);
    const Steinberg::IPlugView* view = editor;
    HWND w = windowOf(editor);
    ContextMenuMessages sent;
    ASSERT_TRUE(sent.hooked());
    for (int scale : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << "content scale " << scale);
        ASSERT_EQ(setContentScale(*editor, static_cast<float>(scale)), Steinberg::kResultTrue);
        for (const ControlPoint& p : controlPoints)
        {
            const int x = scale * p.x, y = scale * p.y;
            rightClick(w, x, y);
            EXPECT_EQ(std::exchange(menus.menus, {}), menuAt(view, p.id, x, y));
            EXPECT_EQ(menus.menu.references, 1) << "the view released the menu";
            EXPECT_TRUE(sent.targets.empty()) << "the button-up went no further than the editor";
            DefWindowProcW(w, WM_RBUTTONUP, 0, at(x, y));
            EXPECT_EQ(sent.targets, std::vector<HWND>{w}) << "the system's own WM_CONTEXTMENU";
            EXPECT_TRUE(menus.menus.empty()) << "no second menu";
            sent.targets.clear();
        }
        for (const PanelPoint& p : backgroundPoints)
        {
            rightClick(w, scale * p.x, scale * p.y);
            EXPECT_TRUE(menus.menus.empty()) << p.what;
        }
    }
    EXPECT_TRUE(menus.events.empty()) << "no edits";
    editor->removed();
    editor->release();
    DestroyWindow(large);
}

// A host that offers no IComponentHandler3, and one that gives no menu: nothing happens, no fault.
TEST_F(EditorMessages, rightClickWithoutAHostMenu)
{
    rightClick(window, 90, 280); // the fixture's handler has no IComponentHandler3
    menus.giveMenu = false;
    controller->setComponentHandler(&menus);
    rightClick(window, 90, 280);
    EXPECT_EQ(menus.menus, (std::vector<MenuEvent>{{editor, Mini::Rate, 0, 0}}));
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(menus.events.empty());
}

// The right button goes down and up during a left drag: the drag keeps the mouse, goes on and
// ends with the left button, and no menu opens.
TEST_F(EditorMessages, rightClickDuringADragLeavesTheDragAlone)
{
    controller->setComponentHandler(&menus);
    set(Mini::Depth, 0.4);
    press(window, 300, 250);
    moveTo(window, 300, 240);
    rightClick(window, 300, 240);
    EXPECT_EQ(GetCapture(), window);
    moveTo(window, 300, 230);
    release(window, 300, 230);
    EXPECT_EQ(menus.events, (std::vector<Event>{begin(Mini::Depth), perform(Mini::Depth, 0.46),
                                                perform(Mini::Depth, 0.52), end(Mini::Depth)}));
    EXPECT_TRUE(menus.menus.empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
} // namespace edtest
