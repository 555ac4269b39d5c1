// When the panel repaints and how much, and when two presses make a double click.
#include "editor/PanelFrame.h"
#include "editor/DoubleClick.h"
#include "skin/Layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

PanelFrame defaults() { return {Mini::defaults(), 0.5, Mini::Original}; }

TEST(FrameTracker, repaintsOnlyWhatTheNewFrameChanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        void (*change)(PanelFrame&);
        Repaint needed;
    } cases[] = {
        {"nothing", [](PanelFrame&) {}, Repaint::None},
        {"the meter", [](PanelFrame& f) { f.meter = 0.51; }, Repaint::Meter},
        {"the look", [](PanelFrame& f) { f.look = Mini::Silver; }, Repaint::Full},
        {"a knob", [](PanelFrame& f) { f.values[Mini::Centre] = 0.5000001; }, Repaint::Full},
        {"a switch", [](PanelFrame& f) { f.values[Mini::Range] = 1; }, Repaint::Full},
        {"the meter and a knob",
         [](PanelFrame& f) {
             f.values[Mini::Rate] = 0;
             f.meter = 0;
         },
         Repaint::Full},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FrameTracker tracker;
        EXPECT_EQ(tracker.needed(defaults()), Repaint::Full) << "nothing painted yet";
        tracker.painted(defaults());
        PanelFrame next = defaults();
        c.change(next);
        EXPECT_EQ(tracker.needed(next), c.needed);
        tracker.painted(next);
        EXPECT_EQ(tracker.needed(next), Repaint::None) << "painted once, then idle";
    }
    // A value that is not a number, as a host may set one, equals itself: no repaint every tick.
    FrameTracker tracker;
    PanelFrame odd = defaults();
    odd.values[Mini::Blend] = nan;
    odd.meter = nan;
    tracker.painted(odd);
    EXPECT_EQ(tracker.needed(odd), Repaint::None);
}

TEST(FrameTracker, timerWaitsDuringADragAndAfterAForget)
{
    FrameTracker tracker;
    tracker.painted(defaults());
    PanelFrame moved = defaults();
    moved.values[Mini::Depth] = 0.7;
    EXPECT_EQ(tracker.onTimer(moved, true), Repaint::None) << "each drag step repaints by itself";
    EXPECT_EQ(tracker.onTimer(moved, false), Repaint::Full);
    tracker.forget();
    EXPECT_EQ(tracker.onTimer(defaults(), false), Repaint::Full) << "a new window starts blank";
}

TEST(FrameTracker, changedAreasCoverWhatWasDrawn)
{
    const Hardware::DeviceScale one;
    const Hardware::PixelRect none = changedArea(Repaint::None, one), meter = changedArea(Repaint::Meter, one),
                              full = changedArea(Repaint::Full, one);
    EXPECT_LE(none.width * none.height, 0);
    EXPECT_EQ(full.width, Hardware::Layout::panelWidth);
    EXPECT_EQ(full.height, Hardware::Layout::panelHeight);
    // The pixels the meter's opaque bezel (562, 387, 125 x 105) covers whole.
    EXPECT_EQ(meter.x, 563);
    EXPECT_EQ(meter.y, 388);
    EXPECT_EQ(meter.width, 124);
    EXPECT_EQ(meter.height, 104);
    const Hardware::PixelRect both = Hardware::unite({10, 20, 5, 5}, meter);
    EXPECT_EQ(both.x, 10);
    EXPECT_EQ(both.y, 20);
    EXPECT_EQ(both.x + both.width, meter.x + meter.width);
    EXPECT_EQ(both.y + both.height, meter.y + meter.height);
    const Hardware::PixelRect alone = Hardware::unite(none, meter);
    EXPECT_EQ(alone.width, meter.width);
}

TEST(DoubleClick, aSecondPressSoonAndNearby)
{
    struct Press
    {
        int x, y;
        std::uint32_t timeMs;
        bool second;
    };
    struct Case
    {
        const char* what;
        std::vector<Press> presses;
    } cases[] = {
        {"quick, same place", {{100, 100, 1000, false}, {100, 100, 1200, true}}},
        {"at the time limit", {{100, 100, 1000, false}, {100, 100, 1500, true}}},
        {"too late", {{100, 100, 1000, false}, {100, 100, 1501, false}}},
        {"two pixels off", {{100, 100, 1000, false}, {102, 98, 1100, true}}},
        {"three pixels off", {{100, 100, 1000, false}, {103, 100, 1100, false}, {103, 100, 1200, true}}},
        {"a third press starts afresh", {{5, 5, 0, false}, {5, 5, 100, true}, {5, 5, 200, false}, {5, 5, 300, true}}},
        {"the clock wraps", {{7, 7, 0xFFFFFF00u, false}, {7, 7, 0x10, true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DoubleClick clicks;
        for (const Press& p : c.presses)
            EXPECT_EQ(clicks.isSecondPress(p.x, p.y, p.timeMs), p.second) << "press at " << p.timeMs;
    }
}

} // namespace
