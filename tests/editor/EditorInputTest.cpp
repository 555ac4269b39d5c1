// The mouse on the panel, as the host sees it: the exact beginEdit/performEdit/endEdit
// sequence and values each gesture produces, and the controller state it leaves.
#include "EditorHarness.h"

#include "editor/Presets.h"

namespace edtest {
namespace {

std::vector<Event> presetRecall(int preset)
{
    std::vector<Event> events;
    for (ParamID id = 0; id < paramCount; ++id)
        for (const Event& e : bracket(id, Mini::presets[preset].values[id]))
            events.push_back(e);
    return events;
}

class EditorInput : public EditorTest
{
protected:
    void resetValues()
    {
        for (ParamID id = 0; id < paramCount; ++id)
            set(id, Mini::specs[id].defaultValue);
        controller->appearance = Original;
        take();
    }
};

TEST_F(EditorInput, dragMovesByTheLooksSensitivity)
{
    struct Case { int look; bool shift; double sent; } cases[] = {
        {Original, false, 0.46}, {Vintage, false, 0.46}, {Silver, false, 0.5162790697674419},
        {Original, true, 0.405}, {Vintage, true, 0.405}, {Silver, true, 0.405},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "look " << c.look << (c.shift ? " with Shift" : ""));
        controller->appearance = c.look;
        set(Depth, 0.4);
        press(window, 300, 250);
        EXPECT_EQ(take(), (std::vector<Event>{begin(Depth)})) << "nothing is sent on the press";
        EXPECT_EQ(GetCapture(), window);
        moveTo(window, 300, 240, c.shift);
        release(window, 300, 240);
        EXPECT_EQ(take(), (std::vector<Event>{perform(Depth, c.sent), end(Depth)}));
        EXPECT_NEAR(value(Depth), c.sent, 1e-12);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(EditorInput, dragStopsAtTheEndsAndLeavesThemAtOnce)
{
    set(Depth, 0.4);
    press(window, 300, 250);
    moveTo(window, 300, 350);
    moveTo(window, 300, 349);
    release(window, 300, 349);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Depth), perform(Depth, 0), perform(Depth, 0.006), end(Depth)}));

    set(Depth, 0.99);
    press(window, 300, 250);
    moveTo(window, 300, 240);
    moveTo(window, 300, 241);
    release(window, 300, 241);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Depth), perform(Depth, 1), perform(Depth, 0.994), end(Depth)}));
}

TEST_F(EditorInput, capturedDragReadsPositionsAboveTheWindowAsNegative)
{
    set(Depth, 0.4);
    press(window, 300, 250);
    moveTo(window, 300, -10, true); // 260 pixels up, fine
    release(window, 300, -10);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Depth), perform(Depth, 0.53), end(Depth)}));
}

TEST_F(EditorInput, wheelStepsAColumnByAFractionPerNotch)
{
    struct Case { int delta; double sent; } cases[] = {{120, 0.645}, {-120, 0.595}, {60, 0.6325}, {240, 0.67}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta);
        set(Rate, 0.62);
        EXPECT_EQ(wheel(window, 90, 280, c.delta), 0);
        EXPECT_EQ(take(), bracket(Rate, c.sent));
    }
    EXPECT_EQ(wheel(window, 90, 150, 120), 0);
    EXPECT_EQ(wheel(window, 150, 280, 120), 0); // the gap between two columns
    EXPECT_TRUE(take().empty());
}

TEST_F(EditorInput, doubleClickResetsAColumnAfterAnEmptyDrag)
{
    set(Resonance, 0.8);
    press(window, 556, 280);
    release(window, 556, 280);
    doubleClick(window, 556, 280);
    release(window, 556, 280);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Resonance), end(Resonance), begin(Resonance), perform(Resonance, 0.27),
                                          end(Resonance)}));
}

TEST_F(EditorInput, doubleClickOnAKeyActsOnlyOnce)
{
    press(window, 100, 410);
    release(window, 100, 410);
    doubleClick(window, 100, 410);
    release(window, 100, 410);
    EXPECT_EQ(take(), bracket(Mode, 0));
    doubleClick(window, 750, 410);
    doubleClick(window, 700, 60);
    doubleClick(window, 200, 140);
    EXPECT_TRUE(take().empty());
}

TEST_F(EditorInput, switchKeysStepToTheNextPosition)
{
    struct Case { ParamID id; int x; double from, to; } cases[] = {
        {Waveform, 300, 1.0, 0.0}, {Waveform, 300, 0.3, 1.0}, {Waveform, 300, 0.0, 0.5}, {Waveform, 300, 0.5, 1.0},
        {Range, 450, 0.3, 1.0},    {Range, 450, 1.0, 0.0},    {Mode, 100, 0.0, 1.0},     {Mode, 100, 1.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << Mini::specs[c.id].name << " from " << c.from);
        set(c.id, c.from);
        press(window, c.x, 410);
        release(window, c.x, 410);
        EXPECT_EQ(take(), bracket(c.id, c.to));
    }
}

TEST_F(EditorInput, rockerTogglesBypassAtHalf)
{
    struct Case { double from, to; } cases[] = {{0.49, 1.0}, {0.5, 0.0}, {0.0, 1.0}, {1.0, 0.0}};
    for (const Case& c : cases)
    {
        set(Bypass, c.from);
        press(window, 750, 410);
        release(window, 750, 410);
        EXPECT_EQ(take(), bracket(Bypass, c.to)) << "from " << c.from;
    }
}

TEST_F(EditorInput, eachRegionActsUpToItsEdges)
{
    // From the defaults: Mode LFO, Waveform Triangle, Range x1, Bypass off. A press and its release.
    struct Case { int x, y; std::vector<Event> events; } cases[] = {
        {750, 410, bracket(Bypass, 1)},
        {706, 396, bracket(Bypass, 1)},
        {851, 433, bracket(Bypass, 1)},
        {852, 420, {}},
        {705, 420, {}},
        {750, 300, {begin(Output), end(Output)}},
        {600, 410, {}},
        {40, 399, bracket(Mode, 0)},
        {189, 428, bracket(Mode, 0)},
        {190, 410, {}},
        {212, 399, bracket(Waveform, 0.5)},
        {391, 428, bracket(Waveform, 0.5)},
        {412, 410, bracket(Range, 1)},
        {519, 428, bracket(Range, 1)},
        {520, 410, {}},
        {40, 203, {begin(Rate), end(Rate)}},
        {143, 369, {begin(Rate), end(Rate)}},
        {144, 250, {}},
        {40, 202, {}},
        {40, 370, {}},
        {839, 250, {begin(Output), end(Output)}},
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
        resetValues();
        press(window, c.x, c.y);
        release(window, c.x, c.y);
        EXPECT_EQ(take(), c.events);
    }
}

TEST_F(EditorInput, lookSelectorSetsTheLookAndMarksTheProjectDirty)
{
    struct Case { int x, y, from, to; bool acts; } cases[] = {
        {685, 60, Silver, Original, true},  {688, 60, Original, Vintage, true}, {775, 60, Original, Vintage, true},
        {776, 60, Original, Silver, true},  {863, 60, Original, Silver, true},  {864, 60, Vintage, Vintage, false},
        {600, 44, Silver, Original, true},  {600, 74, Silver, Original, true},  {599, 60, Vintage, Vintage, false},
        {700, 43, Vintage, Vintage, false}, {700, 75, Vintage, Vintage, false},
        {650, 60, Original, Original, true}, // the same look again still marks the project
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "press at (" << c.x << ", " << c.y << ")");
        controller->appearance = c.from;
        press(window, c.x, c.y);
        release(window, c.x, c.y);
        EXPECT_EQ(controller->appearance, c.to);
        EXPECT_EQ(take(), c.acts ? std::vector<Event>{dirty()} : std::vector<Event>{});
    }
}

TEST_F(EditorInput, presetKeySendsElevenEditsInIdOrder)
{
    for (ParamID id = 0; id < paramCount; ++id)
        set(id, Mini::presets[4].values[id]);
    press(window, 200, 140);
    release(window, 200, 140);
    EXPECT_EQ(take(), presetRecall(0));
    ParamValues now{};
    for (ParamID id = 0; id < paramCount; ++id)
        now[id] = value(id);
    EXPECT_EQ(Mini::findPreset(now), 0);
}

TEST_F(EditorInput, lookPressDuringADragEndsTheEditFirst)
{
    set(Depth, 0.4);
    press(window, 300, 250);
    moveTo(window, 300, 240);
    press(window, 700, 60);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Depth), perform(Depth, 0.46), end(Depth), dirty()}));
    EXPECT_EQ(controller->appearance, Vintage);
    EXPECT_EQ(GetCapture(), nullptr);
    moveTo(window, 300, 200);
    release(window, 300, 200);
    EXPECT_TRUE(take().empty()) << "the drag is over";
}

TEST_F(EditorInput, losingTheCaptureEndsTheDrag)
{
    press(window, 300, 250);
    SetCapture(hostWindow); // another window takes the mouse
    moveTo(window, 300, 200);
    release(window, 300, 200);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Depth), end(Depth)}));
    ReleaseCapture();
}

TEST_F(EditorInput, aPressThatCannotHappenMidDragStillClosesTheBracket)
{
    // A second press while dragging means the button-up was lost. Whatever it lands on, the
    // open edit is closed before anything else starts.
    press(window, 300, 250);
    press(window, 10, 10);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Depth), end(Depth)}));
    EXPECT_EQ(GetCapture(), nullptr);

    press(window, 300, 250);
    press(window, 420, 250);
    release(window, 420, 250);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Depth), end(Depth), begin(Blend), end(Blend)}));
}

TEST_F(EditorInput, movesAndReleasesWithoutADragDoNothing)
{
    moveTo(window, 300, 240);
    release(window, 300, 240);
    SendMessageW(window, WM_CAPTURECHANGED, 0, 0);
    EXPECT_TRUE(take().empty());
}

#ifndef _WIN32
TEST_F(EditorInput, otherButtonsGoToTheDefaultHandling)
{
    for (UINT msg : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN})
    {
        SendMessageW(window, msg, 0, at(300, 250));
        EXPECT_EQ(standin::lastDefaultMessage(), msg);
    }
    const int calls = standin::defaultCalls();
    wheel(window, 90, 150, 120); // outside every column, and still not passed on
    press(window, 10, 10);
    EXPECT_EQ(standin::defaultCalls(), calls);
    EXPECT_TRUE(take().empty());
}
#endif

} // namespace
} // namespace edtest
