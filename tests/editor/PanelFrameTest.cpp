// When the panel repaints and how much, and when two presses make a double click.
#include "editor/PanelFrame.h"
#include "editor/DoubleClick.h"
#include "skin/MovingParts.h"

#include <gtest/gtest.h>

#include <limits>

namespace Hardware {

bool operator==(const PixelRect& a, const PixelRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::ostream& operator<<(std::ostream& os, const PixelRect& r)
{
    return os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

} // namespace Hardware

namespace {

using Hardware::MovingPart;
using Kind = Hardware::MovingPart::Kind;

PanelFrame defaults() { return {Mini::defaults(), 0.5, Mini::Original}; }

const Hardware::DeviceScale one, two(2);

// The areas of these parts in this look and scale, in the tracker's order: dials, switch keys,
// rocker, preset keys, needle.
std::vector<Hardware::PixelRect> areasOf(const std::vector<MovingPart>& parts, int look,
                                         const Hardware::DeviceScale& scale)
{
    std::vector<Hardware::PixelRect> areas;
    for (const MovingPart& part : parts)
        areas.push_back(Hardware::area(part, look, scale));
    return areas;
}

std::vector<Hardware::PixelRect> whole(const Hardware::DeviceScale& scale)
{
    return {{0, 0, scale.width(), scale.height()}};
}

TEST(FrameTracker, repaintsThePartsWhoseInputsChanged)
{
    struct Case
    {
        const char* what;
        void (*change)(PanelFrame&);
        std::vector<MovingPart> parts; // empty with `everything` for the whole panel
        bool everything;
    } cases[] = {
        {"nothing", [](PanelFrame&) {}, {}, false},
        {"the meter", [](PanelFrame& f) { f.meter = 0.51; }, {{Kind::Needle}}, false},
        {"a knob",
         [](PanelFrame& f) { f.values[Mini::Resonance] = 0.3; },
         {{Kind::Control, 4}, {Kind::Readout, 4}, {Kind::PresetKey, 0}},
         false},
        {"a knob and the meter",
         [](PanelFrame& f) {
             f.values[Mini::Rate] = 0;
             f.meter = 0;
         },
         {{Kind::Control, 0}, {Kind::Readout, 0}, {Kind::PresetKey, 0}, {Kind::Needle}},
         false},
        // Within the preset tolerance: the knob moves, the lit key stays.
        {"a knob a little",
         [](PanelFrame& f) { f.values[Mini::Centre] = 0.5000001; },
         {{Kind::Control, 1}, {Kind::Readout, 1}},
         false},
        {"a switch to its next position",
         [](PanelFrame& f) { f.values[Mini::Range] = 1; },
         {{Kind::SwitchKey, 2}, {Kind::PresetKey, 0}},
         false},
        {"a switch within its position",
         [](PanelFrame& f) { f.values[Mini::Waveform] = 0.2; },
         {{Kind::PresetKey, 0}},
         false},
        {"bypass on", [](PanelFrame& f) { f.values[Mini::Bypass] = 1; }, {{Kind::Rocker}, {Kind::PresetKey, 0}}, false},
        {"another preset",
         [](PanelFrame& f) {
             f.values[Mini::Blend] = 1;
             f.values[Mini::Mode] = 0;
         },
         {{Kind::Control, 3}, {Kind::Readout, 3}, {Kind::SwitchKey, 0}, {Kind::PresetKey, 0}, {Kind::PresetKey, 1}},
         false},
        {"the look", [](PanelFrame& f) { f.look = Mini::Silver; }, {}, true},
        // Outside the range a dial's parts hold, as the controller never has it.
        {"a dial beyond its end", [](PanelFrame& f) { f.values[Mini::Depth] = 1.5; }, {}, true},
        {"a dial not a number",
         [](PanelFrame& f) { f.values[Mini::Depth] = std::numeric_limits<double>::quiet_NaN(); },
         {},
         true},
    };
    for (const Hardware::DeviceScale& scale : {one, two})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << " at " << scale.factor());
            FrameTracker tracker;
            EXPECT_EQ(tracker.needed(defaults(), scale).areas, whole(scale)) << "nothing painted yet";
            tracker.painted(defaults());
            PanelFrame next = defaults();
            c.change(next);
            EXPECT_EQ(tracker.needed(next, scale).areas,
                      c.everything ? whole(scale) : areasOf(c.parts, next.look, scale));
            tracker.painted(next);
            EXPECT_TRUE(tracker.needed(next, scale).none()) << "painted once, then idle";
        }
}

TEST(FrameTracker, aValueNotANumberEqualsItself)
{
    // As a host may set one: no repaint every tick.
    FrameTracker tracker;
    PanelFrame odd = defaults();
    odd.values[Mini::Blend] = std::numeric_limits<double>::quiet_NaN();
    odd.meter = std::numeric_limits<double>::quiet_NaN();
    tracker.painted(odd);
    EXPECT_TRUE(tracker.needed(odd, one).none());
}

// A fader's handle travels further than a knob's pointer turns: its part follows the look, and
// reaches into the readout's area, so the two are painted as one.
TEST(FrameTracker, aDialsPartsAreThoseOfTheLook)
{
    FrameTracker tracker;
    PanelFrame silver = defaults();
    silver.look = Mini::Silver;
    tracker.painted(silver);
    silver.values[Mini::Output] = 0.1;
    const MovingPart handle{Kind::Control, 6}, readout{Kind::Readout, 6}, sweep{Kind::PresetKey, 0};
    const Hardware::PixelRect handleArea = Hardware::area(handle, Mini::Silver, one);
    EXPECT_GT(handleArea.height, Hardware::area(handle, Mini::Original, one).height);
    EXPECT_EQ(tracker.needed(silver, one).areas,
              (std::vector<Hardware::PixelRect>{Hardware::unite(handleArea, Hardware::area(readout, Mini::Silver, one)),
                                                Hardware::area(sweep, Mini::Silver, one)}));
}

TEST(FrameTracker, timerWaitsDuringADragAndAfterAForget)
{
    FrameTracker tracker;
    tracker.painted(defaults());
    PanelFrame moved = defaults();
    moved.values[Mini::Depth] = 0.7;
    EXPECT_TRUE(tracker.onTimer(moved, true, one).none()) << "each drag step repaints by itself";
    EXPECT_FALSE(tracker.onTimer(moved, false, one).none());
    tracker.forget();
    EXPECT_EQ(tracker.onTimer(defaults(), false, one).areas, whole(one)) << "a new window starts blank";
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
