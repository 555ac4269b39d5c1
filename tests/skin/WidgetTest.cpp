// Widget geometry that the panel's look and the editor's mouse handling depend on.
#include "skin/RecordingCanvas.h"
#include "skin/Skin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Hardware::Operation;
using Hardware::RecordingCanvas;
using Hardware::Skin;
using Kind = Operation::Kind;

constexpr double pi = 3.14159265358979323846;

std::vector<Operation> linesWithPen(const RecordingCanvas& canvas, Hardware::Argb color, float width)
{
    std::vector<Operation> found;
    for (const Operation& op : canvas.operations)
        if (op.kind == Kind::Line && op.pen.color == color && op.pen.width == width)
            found.push_back(op);
    return found;
}

std::vector<Operation> texts(const RecordingCanvas& canvas)
{
    std::vector<Operation> found;
    for (const Operation& op : canvas.operations)
        if (op.kind == Kind::Text)
            found.push_back(op);
    return found;
}

// Dial angle (degrees clockwise from 12 o'clock) of a line that runs outwards.
double dialAngle(const Operation& line)
{
    return std::atan2(line.to.x - line.from.x, -(line.to.y - line.from.y)) * 180 / pi;
}

double distance(Hardware::PointF p, double x, double y) { return std::hypot(p.x - x, p.y - y); }

constexpr float cx = 100, cy = 200;
constexpr Hardware::Argb tick = 0xFF86A0A7, pointer = 0xFFF3B24D;

TEST(Knob, pointerSweeps270DegreesFromLowerLeft)
{
    struct Case
    {
        double value, angle;
    } cases[] = {{0, -135}, {0.5, 0}, {1, 135}, {0.25, -67.5}, {1.2, 189}};
    for (const Case& c : cases)
    {
        RecordingCanvas canvas;
        Skin::knob(canvas, cx, cy, c.value, 0, tick, pointer);
        const std::vector<Operation> pointers = linesWithPen(canvas, pointer, 3.3f);
        ASSERT_EQ(pointers.size(), 1u);
        const double angle = std::remainder(dialAngle(pointers[0]) - c.angle, 360.0);
        EXPECT_NEAR(angle, 0, 1e-4) << "value " << c.value;
        EXPECT_NEAR(distance(pointers[0].from, cx, cy), 12, 1e-4) << "value " << c.value;
        EXPECT_NEAR(distance(pointers[0].to, cx, cy), 25, 1e-4) << "value " << c.value;
    }

    RecordingCanvas upright;
    Skin::knob(upright, cx, cy, 0.5, 0, tick, pointer);
    const Operation p = linesWithPen(upright, pointer, 3.3f)[0];
    EXPECT_FLOAT_EQ(p.from.x, cx);
    EXPECT_FLOAT_EQ(p.from.y, cy - 12);
    EXPECT_FLOAT_EQ(p.to.x, cx);
    EXPECT_FLOAT_EQ(p.to.y, cy - 25);
}

TEST(Knob, longTicksMarkTheEndsQuartersAndTop)
{
    RecordingCanvas canvas;
    Skin::knob(canvas, cx, cy, 0.3, 0, tick, pointer);
    const std::vector<Operation> longTicks = linesWithPen(canvas, tick, 1.3f);
    const double expected[] = {-135, -67.5, 0, 67.5, 135};
    ASSERT_EQ(longTicks.size(), 5u);
    for (std::size_t i = 0; i < longTicks.size(); ++i)
        EXPECT_NEAR(dialAngle(longTicks[i]), expected[i], 1e-4) << "long tick " << i;
    EXPECT_EQ(linesWithPen(canvas, tick, 0.7f).size(), 16u);

    // The scale arc runs over the top from lower left to lower right, in the tick colour, faded.
    const Operation& arc = canvas.operations.front();
    ASSERT_EQ(arc.kind, Kind::Arc);
    EXPECT_EQ(arc.startDegrees, 135);
    EXPECT_EQ(arc.sweepDegrees, 270);
    EXPECT_EQ(arc.pen.color, 0x4B86A0A7u);
}

TEST(Knob, vintageKnobsAreBrassAndOtherLooksSteel)
{
    struct Case
    {
        int appearance;
        Hardware::Argb body;
    } cases[] = {{0, 0xFF556367}, {1, 0xFF696350}, {2, 0xFF556367}, {7, 0xFF556367}};
    for (const Case& c : cases)
    {
        RecordingCanvas canvas;
        Skin::knob(canvas, cx, cy, 0.5, c.appearance, tick, pointer);
        bool found = false;
        for (const Operation& op : canvas.operations)
            found |= op.kind == Kind::FillEllipse && op.box.width == 66 && op.brush.color1 == c.body;
        EXPECT_TRUE(found) << "appearance " << c.appearance;
    }
}

// The handle's index line sits one pixel above the handle line, which is level with the long
// scale rows at 1, 0.5 and 0.
TEST(Fader, handleLineMeetsTheLongScaleRows)
{
    constexpr float top = 240;
    const Hardware::Argb accent = 0xFF1F647D;
    struct Case
    {
        double value;
        float handleY;
    } cases[] = {{1, top}, {0.5, top + 43}, {0, top + 86}, {1.1, top - 8.6f}};
    for (const Case& c : cases)
    {
        RecordingCanvas canvas;
        Skin::fader(canvas, 300, top, c.value, tick, accent);
        const std::vector<Operation> index = linesWithPen(canvas, accent, 1.7f);
        ASSERT_EQ(index.size(), 1u);
        EXPECT_NEAR(index[0].from.y, c.handleY - 1, 1e-4) << "value " << c.value;
        EXPECT_EQ(index[0].from.x, 284);
        EXPECT_EQ(index[0].to.x, 316);

        std::vector<float> longRows;
        for (const Operation& row : linesWithPen(canvas, tick, 1.0f))
            if (row.from.x < 300)
                longRows.push_back(row.from.y);
        EXPECT_EQ(longRows, (std::vector<float>{top, top + 43, top + 86}));
    }
}

TEST(Key, litKeysHaveWellLampAndWarmCaption)
{
    struct Case
    {
        int appearance;
        bool lit;
        Hardware::Argb caption;
    } cases[] = {
        {0, false, 0xFFDBE2DE}, {1, false, 0xFF27302B}, {2, false, 0xFF27302B},
        {0, true, 0xFFF1DCA7},  {1, true, 0xFFF1DCA7},  {2, true, 0xFFF1DCA7},
    };
    for (const Case& c : cases)
    {
        RecordingCanvas canvas;
        Skin::key(canvas, 10.5f, 20.7f, 50, L"LFO", c.lit, c.appearance);
        const std::vector<Operation> lamps = linesWithPen(canvas, 0xFFDAAE51, 1.8f);
        ASSERT_EQ(lamps.size(), c.lit ? 1u : 0u) << "appearance " << c.appearance;
        EXPECT_EQ(canvas.operations.size(), c.lit ? 8u : 6u);
        if (c.lit)
        {
            EXPECT_FLOAT_EQ(lamps[0].from.x, 14.5f);
            EXPECT_FLOAT_EQ(lamps[0].to.x, 56.5f);
            EXPECT_FLOAT_EQ(lamps[0].from.y, 45.7f);
        }
        const Operation caption = texts(canvas).at(0);
        EXPECT_EQ(caption.color, c.caption) << "appearance " << c.appearance << " lit " << c.lit;
        EXPECT_EQ(caption.text, L"LFO");
        EXPECT_EQ(caption.textBox.left, 10);
        EXPECT_EQ(caption.textBox.top, 20);
        EXPECT_EQ(caption.textBox.right, 60);
        EXPECT_EQ(caption.textBox.bottom, 47);
        EXPECT_EQ(caption.face, L"Arial");
        EXPECT_EQ(caption.pixelHeight, 10);
        EXPECT_TRUE(caption.bold);
        EXPECT_EQ(caption.align, Hardware::Align::Centre);
    }
}

TEST(Rocker, showsProcessingOrBypassed)
{
    struct Case
    {
        bool on;
        int appearance;
        const wchar_t* word;
        Hardware::Argb lampTop;
        int glowDiscs;
        bool glint;
    } cases[] = {
        {true, 0, L"ON", 0xFFB9FFA1, 6, true},       {true, 1, L"ON", 0xFFFFDF79, 6, true},
        {true, 2, L"ON", 0xFFB9FFA1, 6, true},       {false, 0, L"BYPASS", 0xFF4C4524, 0, false},
        {false, 1, L"BYPASS", 0xFF4C4524, 0, false}, {false, 2, L"BYPASS", 0xFF4C4524, 0, false},
    };
    for (const Case& c : cases)
    {
        RecordingCanvas canvas;
        Skin::rocker(canvas, c.on, c.appearance, 0xFFCBD7D6);
        int glow = 0;
        bool glint = false, lamp = false;
        for (const Operation& op : canvas.operations)
        {
            if (op.kind != Kind::FillEllipse)
                continue;
            glow += op.brush.kind == Hardware::Brush::Kind::Solid;
            glint |= op.box.x == 799.1f;
            lamp |= op.box.x == 798 && op.box.width == 6 && op.brush.color1 == c.lampTop;
        }
        EXPECT_EQ(glow, c.glowDiscs) << "on " << c.on << " appearance " << c.appearance;
        EXPECT_EQ(glint, c.glint) << "on " << c.on << " appearance " << c.appearance;
        EXPECT_TRUE(lamp) << "on " << c.on << " appearance " << c.appearance;

        const Operation word = texts(canvas).back();
        EXPECT_EQ(word.text, c.word);
        EXPECT_EQ(word.textBox.left, 810);
        EXPECT_EQ(word.textBox.bottom, 426);
    }
}

TEST(Text, boxEdgesAreTruncatedToWholePixels)
{
    RecordingCanvas canvas;
    Skin::text(canvas, L"800.00 Hz", 10.7f, 20.9f, 30.6f, 10, 11, 0x12B5D8C6, false, false, L"Consolas");
    ASSERT_EQ(canvas.operations.size(), 1u);
    const Operation& t = canvas.operations[0];
    EXPECT_EQ(t.textBox.left, 10);
    EXPECT_EQ(t.textBox.top, 20);
    EXPECT_EQ(t.textBox.right, 41);
    EXPECT_EQ(t.textBox.bottom, 30);
    EXPECT_EQ(t.face, L"Consolas");
    EXPECT_EQ(t.pixelHeight, 11);
    EXPECT_FALSE(t.bold);
    EXPECT_EQ(t.align, Hardware::Align::Left);
}

} // namespace
