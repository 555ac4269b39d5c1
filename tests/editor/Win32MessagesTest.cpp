// The Win32 window turns mouse messages into the panel's rules: positions, Shift, the wheel's
// screen coordinates and notches, double clicks, capture. The rules themselves are tested on the
// core (PanelInputTest.cpp); here only what the window adds.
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
    // With no release in between, Depth's edit has to end before the look change is reported.
    press(window, 700, 60);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), end(Mini::Depth), dirty()}));
    EXPECT_EQ(controller->appearance, Mini::Vintage);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(EditorMessages, otherButtonsDoNothing)
{
    // The point lies in Depth's column, where a left press would begin an edit.
    for (UINT msg : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP})
        SendMessageW(window, msg, 0, at(300, 250));
    EXPECT_TRUE(take().empty());
}

} // namespace
} // namespace edtest
