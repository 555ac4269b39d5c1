// The mouse rules on the panel, with no window system: the exact edits, look changes and
// capture requests each gesture produces, and the values it leaves.
#include "ControlPoints.h"

#include "editor/PanelInput.h"
#include "editor/Presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using ParamID = PanelInput::ParamID;

struct Event
{
    enum Kind
    {
        Begin,
        Perform,
        End,
        Look,
        Capture,
        Release,
        Menu
    } kind;
    ParamID id;
    double value;     // Perform: the value sent; Look: the look
    int x = 0, y = 0; // Menu: where, in device pixels

    // Values agree to 1e-12: sums like 0.4 + 10 x 0.006 land a rounding away from 0.46.
    bool operator==(const Event& o) const
    {
        return kind == o.kind && id == o.id && std::fabs(value - o.value) <= 1e-12 && x == o.x && y == o.y;
    }
};

Event begin(ParamID id) { return {Event::Begin, id, 0}; }
Event perform(ParamID id, double v) { return {Event::Perform, id, v}; }
Event end(ParamID id) { return {Event::End, id, 0}; }
Event lookChange(int l) { return {Event::Look, 0, static_cast<double>(l)}; }
Event capture() { return {Event::Capture, 0, 0}; }
Event release() { return {Event::Release, 0, 0}; }
Event menu(ParamID id, int x, int y) { return {Event::Menu, id, 0, x, y}; }
// A one-shot change as the host sees it.
std::vector<Event> bracket(ParamID id, double v) { return {begin(id), perform(id, v), end(id)}; }
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::ostream& operator<<(std::ostream& os, const Event& e)
{
    static const char* names[] = {"begin", "perform", "end", "look", "capture", "release", "menu"};
    os << names[e.kind] << "(" << e.id;
    if (e.kind == Event::Perform || e.kind == Event::Look)
        os.precision(17), os << ", " << e.value;
    if (e.kind == Event::Menu)
        os << " at " << e.x << ", " << e.y;
    return os << ")";
}

std::vector<Event> presetRecall(int preset)
{
    std::vector<Event> events;
    for (ParamID id = 0; id < paramCount; ++id)
        events = events + bracket(id, Mini::presets[preset].values[id]);
    return events;
}

// The format and the window, as the rules see them: values, the setting, and a log.
class Recorder : public PanelHost, public PanelInput::Window
{
public:
    ParamValues values = Mini::defaults();
    Mini::PanelSetting setting;
    int repaints = 0;
    std::vector<Event> events;

    double value(ParamID id) override { return values[id]; }
    double meter() override { return 0; }
    void beginEdit(ParamID id) override { events.push_back(begin(id)); }
    void edit(ParamID id, double v) override
    {
        values[id] = v;
        events.push_back(perform(id, v));
    }
    void endEdit(ParamID id) override { events.push_back(end(id)); }
    void lookOrSizeChanged() override { events.push_back(lookChange(setting.look)); }
    void captureMouse() override { events.push_back(capture()); }
    void releaseMouse() override { events.push_back(release()); }
    void repaint() override { ++repaints; }
    void contextMenu(ParamID id, int x, int y) override { events.push_back(menu(id, x, y)); }
};

class PanelInputTest : public ::testing::Test
{
protected:
    Recorder host;
    PanelInput input{host, host.setting};

    PanelInputTest() { input.showIn(&host); }

    std::vector<Event> take() { return std::exchange(host.events, {}); }
    void click(int x, int y)
    {
        input.press(x, y);
        input.release();
    }
    void rightClick(int x, int y)
    {
        input.rightPress(x, y);
        input.rightRelease(x, y);
    }
};

TEST_F(PanelInputTest, dragMovesByTheLooksSensitivity)
{
    struct Case
    {
        int look;
        bool fine;
        double sent;
    } cases[] = {
        {Mini::Original, false, 0.46}, {Mini::Vintage, false, 0.46}, {Mini::Silver, false, 0.5162790697674419},
        {Mini::Original, true, 0.405}, {Mini::Vintage, true, 0.405}, {Mini::Silver, true, 0.405},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "look " << c.look << (c.fine ? " with Shift" : ""));
        host.setting.look = c.look;
        host.values[Mini::Depth] = 0.4;
        input.press(300, 250);
        EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), capture()})) << "nothing is sent on the press";
        EXPECT_TRUE(input.dragging());
        input.move(240, c.fine);
        input.release();
        EXPECT_EQ(take(), (std::vector<Event>{perform(Mini::Depth, c.sent), end(Mini::Depth), release()}));
        EXPECT_NEAR(host.values[Mini::Depth], c.sent, 1e-12);
        EXPECT_FALSE(input.dragging());
    }
}

// On a scaled window the rules see panel pixels: a region sits where the scaled panel shows it,
// and a drag of N device pixels moves as N / s panel pixels would.
TEST_F(PanelInputTest, scaledWindowsActInPanelPixels)
{
    for (double s : {1.5, 2.0})
    {
        SCOPED_TRACE(testing::Message() << "scale " << s);
        const auto device = [s](double panel) { return static_cast<int>(panel * s); };
        input.setScale(Hardware::DeviceScale(s));
        host.setting.look = Mini::Original;
        host.values[Mini::Depth] = 0.4;
        input.press(device(300), device(250));
        input.move(device(250) - 30, false);             // 30 device pixels up
        input.move(device(250) - 30 + device(6), false); // then 6 panel pixels down
        input.release();
        EXPECT_EQ(take(),
                  (std::vector<Event>{begin(Mini::Depth), capture(), perform(Mini::Depth, 0.4 + 0.006 * 30 / s),
                                      perform(Mini::Depth, 0.4 + 0.006 * (30 / s - 6)), end(Mini::Depth), release()}));

        // The look selector's last pixel and the one past it, and a wheel over the Rate column.
        click(device(863), device(60));
        click(device(864), device(60));
        host.values[Mini::Rate] = 0.62;
        input.wheel(device(90), device(280), 1);
        EXPECT_EQ(take(), (std::vector<Event>{lookChange(Mini::Silver)} + bracket(Mini::Rate, 0.645)));
    }
}

TEST_F(PanelInputTest, dragStopsAtTheEndsAndLeavesThemAtOnce)
{
    struct Case
    {
        double from;
        int firstY, secondY;
        double atEnd, back;
    } cases[] = {
        {0.4, 350, 349, 0, 0.006},
        {0.99, 240, 241, 1, 0.994},
    };
    for (const Case& c : cases)
    {
        host.values[Mini::Depth] = c.from;
        input.press(300, 250);
        input.move(c.firstY, false);
        input.move(c.secondY, false);
        input.release();
        EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), capture(), perform(Mini::Depth, c.atEnd),
                                              perform(Mini::Depth, c.back), end(Mini::Depth), release()}))
            << "from " << c.from;
    }
}

TEST_F(PanelInputTest, capturedDragTakesPositionsOutsideThePanel)
{
    host.values[Mini::Depth] = 0.4;
    input.press(300, 250);
    input.move(-10, true); // 260 pixels up, above the panel, fine
    input.release();
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), capture(), perform(Mini::Depth, 0.53), end(Mini::Depth),
                                          release()}));
}

TEST_F(PanelInputTest, wheelStepsAColumnByAFractionPerNotch)
{
    struct Case
    {
        double notches, sent;
    } cases[] = {{1, 0.645}, {-1, 0.595}, {0.5, 0.6325}, {2, 0.67}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.notches << " notches");
        host.values[Mini::Rate] = 0.62;
        input.wheel(90, 280, c.notches);
        EXPECT_EQ(take(), bracket(Mini::Rate, c.sent));
    }
    input.wheel(90, 150, 1);
    input.wheel(150, 280, 1); // the gap between two columns
    EXPECT_TRUE(take().empty());
}

TEST_F(PanelInputTest, doubleClickResetsAColumnAfterAnEmptyDrag)
{
    host.values[Mini::Resonance] = 0.8;
    click(556, 280);
    input.doubleClick(556, 280);
    input.release();
    EXPECT_EQ(take(),
              (std::vector<Event>{begin(Mini::Resonance), capture(), end(Mini::Resonance), release(),
                                  begin(Mini::Resonance), perform(Mini::Resonance, 0.27), end(Mini::Resonance)}));
}

TEST_F(PanelInputTest, doubleClickOnAKeyActsOnlyOnce)
{
    click(100, 410);
    input.doubleClick(100, 410);
    input.release();
    EXPECT_EQ(take(), bracket(Mini::Mode, 0));
    input.doubleClick(750, 410);
    input.doubleClick(700, 60);
    input.doubleClick(200, 140);
    EXPECT_TRUE(take().empty());
}

TEST_F(PanelInputTest, switchKeysStepToTheNextPosition)
{
    struct Case
    {
        ParamID id;
        int x;
        double from, to;
    } cases[] = {
        {Mini::Waveform, 300, 1.0, 0.0}, {Mini::Waveform, 300, 0.3, 1.0}, {Mini::Waveform, 300, 0.0, 0.5},
        {Mini::Waveform, 300, 0.5, 1.0}, {Mini::Range, 450, 0.3, 1.0},    {Mini::Range, 450, 1.0, 0.0},
        {Mini::Mode, 100, 0.0, 1.0},     {Mini::Mode, 100, 1.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << Mini::specs[c.id].name << " from " << c.from);
        host.values[c.id] = c.from;
        click(c.x, 410);
        EXPECT_EQ(take(), bracket(c.id, c.to));
    }
}

TEST_F(PanelInputTest, rockerTogglesBypassAtHalf)
{
    struct Case
    {
        double from, to;
    } cases[] = {{0.49, 1.0}, {0.5, 0.0}, {0.0, 1.0}, {1.0, 0.0}};
    for (const Case& c : cases)
    {
        host.values[Mini::Bypass] = c.from;
        click(750, 410);
        EXPECT_EQ(take(), bracket(Mini::Bypass, c.to)) << "from " << c.from;
    }
}

TEST_F(PanelInputTest, eachRegionActsUpToItsEdges)
{
    // From the defaults: Mode LFO, Waveform Triangle, Range x1, Bypass off. A press and its release.
    const std::vector<Event> emptyDrag6{begin(Mini::Output), capture(), end(Mini::Output), release()};
    const std::vector<Event> emptyDrag0{begin(Mini::Rate), capture(), end(Mini::Rate), release()};
    struct Case
    {
        int x, y;
        std::vector<Event> events;
    } cases[] = {
        {750, 410, bracket(Mini::Bypass, 1)},
        {706, 396, bracket(Mini::Bypass, 1)},
        {851, 433, bracket(Mini::Bypass, 1)},
        {750, 395, {}},
        {750, 434, {}},
        {852, 420, {}},
        {705, 420, {}},
        {750, 300, emptyDrag6},
        {600, 410, {}},
        {40, 399, bracket(Mini::Mode, 0)},
        {189, 428, bracket(Mini::Mode, 0)},
        {190, 410, {}},
        {212, 399, bracket(Mini::Waveform, 0.5)},
        {391, 428, bracket(Mini::Waveform, 0.5)},
        {412, 410, bracket(Mini::Range, 1)},
        {519, 428, bracket(Mini::Range, 1)},
        {520, 410, {}},
        {40, 203, emptyDrag0},
        {143, 369, emptyDrag0},
        {144, 250, {}},
        {40, 202, {}},
        {40, 370, {}},
        {839, 250, emptyDrag6},
        {840, 250, {}},
        {200, 140, presetRecall(0)}, // between the first two keys as drawn
        {40, 128, presetRecall(0)},
        {859, 157, presetRecall(4)},
        {860, 140, {}},
        {39, 140, {}},
        {450, 158, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "press at (" << c.x << ", " << c.y << ")");
        host.values = Mini::defaults();
        click(c.x, c.y);
        EXPECT_EQ(take(), c.events);
    }
}

TEST_F(PanelInputTest, lookSelectorSetsTheLook)
{
    struct Case
    {
        int x, y, from, to;
        bool acts;
    } cases[] = {
        {685, 60, Mini::Silver, Mini::Original, true},
        {688, 60, Mini::Original, Mini::Vintage, true},
        {775, 60, Mini::Original, Mini::Vintage, true},
        {776, 60, Mini::Original, Mini::Silver, true},
        {863, 60, Mini::Original, Mini::Silver, true},
        {864, 60, Mini::Vintage, Mini::Vintage, false},
        {600, 44, Mini::Silver, Mini::Original, true},
        {600, 74, Mini::Silver, Mini::Original, true},
        {599, 60, Mini::Vintage, Mini::Vintage, false},
        {700, 43, Mini::Vintage, Mini::Vintage, false},
        {700, 75, Mini::Vintage, Mini::Vintage, false},
        {650, 60, Mini::Original, Mini::Original, true}, // the same look again still tells the host
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "press at (" << c.x << ", " << c.y << ")");
        host.setting.look = c.from;
        const int repaints = host.repaints;
        click(c.x, c.y);
        EXPECT_EQ(host.setting.look, c.to);
        EXPECT_EQ(take(), c.acts ? std::vector<Event>{lookChange(c.to)} : std::vector<Event>{});
        EXPECT_EQ(host.repaints > repaints, c.acts);
    }
}

TEST_F(PanelInputTest, presetKeySendsElevenEditsInIdOrder)
{
    host.values = Mini::presets[4].values;
    click(200, 140);
    EXPECT_EQ(take(), presetRecall(0));
    EXPECT_EQ(Mini::findPreset(host.values), 0);
}

TEST_F(PanelInputTest, everySentValueRepaints)
{
    click(200, 140);
    EXPECT_EQ(host.repaints, paramCount);
    input.press(300, 250);
    EXPECT_EQ(host.repaints, paramCount) << "the press sends nothing";
    input.move(240, false);
    input.move(230, false);
    EXPECT_EQ(host.repaints, paramCount + 2);
}

TEST_F(PanelInputTest, lookPressDuringADragEndsTheEditFirst)
{
    host.values[Mini::Depth] = 0.4;
    input.press(300, 250);
    input.move(240, false);
    input.press(700, 60);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), capture(), perform(Mini::Depth, 0.46), end(Mini::Depth),
                                          release(), lookChange(Mini::Vintage)}));
    input.move(200, false);
    input.release();
    EXPECT_TRUE(take().empty()) << "the drag is over";
}

TEST_F(PanelInputTest, losingTheCaptureEndsTheDragWithoutReleasingIt)
{
    input.press(300, 250);
    input.captureLost();
    input.move(200, false);
    input.release();
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), capture(), end(Mini::Depth)}));
}

TEST_F(PanelInputTest, aPressThatCannotHappenMidDragStillClosesTheBracket)
{
    // A second press while dragging means the button-up was lost. Whatever it lands on, the
    // open edit is closed before anything else starts.
    input.press(300, 250);
    input.press(10, 10);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), capture(), end(Mini::Depth), release()}));

    input.press(300, 250);
    click(420, 250);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), capture(), end(Mini::Depth), release(),
                                          begin(Mini::Blend), capture(), end(Mini::Blend), release()}));
}

TEST_F(PanelInputTest, movesReleasesAndCaptureLossWithoutADragDoNothing)
{
    input.move(240, false);
    input.release();
    input.captureLost();
    input.endDrag();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(host.repaints, 0);
}

// The controls' own regions, up to their edges, at scales below, at and above 1; none outside the
// panel, however far.
TEST_F(PanelInputTest, paramAtFindsTheControlUnderADevicePixel)
{
    constexpr int none = -1;
    struct Case
    {
        double scale;
        int x, y;
        int id;
    } cases[] = {
        // clang-format off
        {1, 706, 396, Mini::Bypass},  {1, 851, 433, Mini::Bypass}, {1, 750, 395, none},       {1, 852, 420, none},
        {1, 40, 399, Mini::Mode},     {1, 189, 428, Mini::Mode},   {1, 190, 410, none},
        {1, 519, 428, Mini::Range},   {1, 520, 410, none},
        {1, 40, 203, Mini::Rate},     {1, 143, 369, Mini::Rate},   {1, 40, 202, none},        {1, 40, 370, none},
        {1, 839, 250, Mini::Output},  {1, 840, 250, none},
        // A device pixel is the panel pixel its centre lies in: at 2, panel 706 starts at 1412.
        {2, 1500, 820, Mini::Bypass}, {2, 1412, 792, Mini::Bypass}, {2, 1411, 792, none},
        {2, 80, 406, Mini::Rate},     {2, 79, 406, none},          {0.5, 45, 140, Mini::Rate},
        // Outside the panel.
        {1, -1, 280, none},           {1, 900, 280, none},         {1, 90, 560, none},        {2, 1800, 560, none},
        {0.5, 2147483647, 2147483647, none}, {4, -2147483647 - 1, 1000, none},
        // clang-format on
    };
    for (const Case& c : cases)
    {
        input.setScale(Hardware::DeviceScale(c.scale));
        const std::optional<ParamID> id = input.paramAt(c.x, c.y);
        EXPECT_EQ(id ? static_cast<int>(*id) : none, c.id)
            << "scale " << c.scale << " at (" << c.x << ", " << c.y << ")";
    }
}

// A right click over a control asks for its menu at the release, in device pixels, and edits
// nothing; over the background, or pressed over one control and released over another, nothing.
TEST_F(PanelInputTest, rightClickAsksForTheControlsMenu)
{
    for (double s : {1.0, 2.0})
    {
        SCOPED_TRACE(testing::Message() << "scale " << s);
        input.setScale(Hardware::DeviceScale(s));
        const auto device = [s](int panel) { return static_cast<int>(panel * s); };
        for (const edtest::ControlPoint& p : edtest::controlPoints)
        {
            rightClick(device(p.x), device(p.y));
            EXPECT_EQ(take(), (std::vector<Event>{menu(p.id, device(p.x), device(p.y))}));
        }
        for (const edtest::PanelPoint& p : edtest::backgroundPoints)
        {
            rightClick(device(p.x), device(p.y));
            EXPECT_TRUE(take().empty()) << p.what;
        }
    }
    input.setScale(Hardware::DeviceScale(1));
    input.rightPress(90, 280);
    input.rightRelease(206, 280);
    input.rightPress(150, 280);
    input.rightRelease(90, 280);
    input.rightRelease(90, 280); // no press of its own
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(host.values, Mini::defaults());
    EXPECT_EQ(host.repaints, 0);
}

// The right button during a left drag leaves the drag alone, whichever button goes up first.
TEST_F(PanelInputTest, rightClickDuringADragOpensNoMenu)
{
    host.values[Mini::Depth] = 0.4;
    input.press(300, 250);
    input.move(240, false);
    rightClick(300, 240);
    input.move(230, false);
    input.rightPress(300, 230);
    input.release();
    input.rightRelease(300, 230);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), capture(), perform(Mini::Depth, 0.46),
                                          perform(Mini::Depth, 0.52), end(Mini::Depth), release()}));

    input.rightPress(90, 280);
    input.press(90, 280); // the left button goes down while the right is held
    input.rightRelease(90, 280);
    input.release();
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Rate), capture(), end(Mini::Rate), release()}));
}

} // namespace
