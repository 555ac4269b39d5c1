// One frame of the panel, read back from the recording canvas: which keys are lit, what the
// readouts and switch keys say, the rocker, the meter needle, and the SILVER faders.
#include "editor/Presets.h"
#include "skin/MovingParts.h"
#include "skin/RecordingCanvas.h"
#include "skin/Skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Hardware::Operation;
using Kind = Operation::Kind;

// Exact colours are how the queries below pick out operations, so these must equal what the skin
// draws to the bit. The lit caption colour is looked for in all three looks, while the lamp line
// and needle are only checked in ORIGINAL.
constexpr Hardware::Argb litCaption = 0xFFF1DCA7;
constexpr Hardware::Argb lampLine = 0xFFDAAE51;
constexpr Hardware::Argb needlePen = 0xFF88341B;

// Paints once on construction, then answers questions by filtering the recorded operations.
// Results keep drawing order, and the tests compare against that order.
struct Frame
{
    Hardware::Skin skin;
    Hardware::RecordingCanvas canvas;

    // The preset keys are derived from the same values that are painted, so a test that changes a
    // value also changes which preset key lights.
    explicit Frame(const ParamValues& values, int appearance = Mini::Original, double meter = 0.5)
    {
        skin.paint(canvas, appearance, values, meter, Mini::presetKeys(values));
    }

    // The filter is a plain function pointer, so a lambda passed here must capture nothing.
    std::vector<Operation> texts(bool (*keep)(const Operation&)) const
    {
        std::vector<Operation> found;
        for (const Operation& op : canvas.operations)
            if (op.kind == Kind::Text && keep(op))
                found.push_back(op);
        return found;
    }

    std::vector<std::wstring> strings(bool (*keep)(const Operation&)) const
    {
        std::vector<std::wstring> found;
        for (const Operation& op : texts(keep))
            found.push_back(op.text);
        return found;
    }

    // A key counts as lit by its caption colour alone. The key of the look comes before the preset
    // key because it is drawn first.
    std::vector<std::wstring> litKeys() const
    {
        return strings([](const Operation& op) { return op.color == litCaption; });
    }
    // The typeface identifies the readouts, so any other text set in Consolas would turn up here
    // and break the expected seven.
    std::vector<std::wstring> readouts() const
    {
        return strings([](const Operation& op) { return op.face == L"Consolas"; });
    }
    // Mode, Waveform and Range, left to right.
    std::vector<std::wstring> switchLabels() const
    {
        // Only the top edge is compared. The rocker's word sits one pixel higher, at 398, and so
        // stays out of this list.
        return strings([](const Operation& op) { return op.textBox.top == 399; });
    }
    std::wstring rockerWord() const
    {
        // With no text at that position, at(0) throws instead of reading past the end of an empty
        // list.
        return strings([](const Operation& op) { return op.textBox.left == 810 && op.textBox.top == 398; }).at(0);
    }

    // The width matters as much as the colour: SILVER is asked for one colour at both 3.3 and 1.7,
    // and only the width separates the two. The comparison is exact, so pass the same float
    // literal that the skin uses.
    std::vector<Operation> lines(Hardware::Argb color, float width) const
    {
        std::vector<Operation> found;
        for (const Operation& op : canvas.operations)
            if (op.kind == Kind::Line && op.pen.color == color && op.pen.width == width)
                found.push_back(op);
        return found;
    }
};

ParamValues allAt(double v)
{
    ParamValues values;
    values.fill(v);
    return values;
}

ParamValues defaultsWith(Mini::ParamId id, double v)
{
    ParamValues values = Mini::defaults();
    values[id] = v;
    return values;
}

// For failure messages only: each wide character is cut down to a char, which is good enough for
// the ASCII labels and readouts shown this way.
std::string trace(const std::vector<std::wstring>& strings)
{
    std::string out;
    for (const std::wstring& s : strings)
        out += "[" + std::string(s.begin(), s.end()) + "] ";
    return out;
}

TEST(Panel, defaultsLightOriginalAndSweepOnly)
{
    const Frame frame(Mini::defaults());
    EXPECT_EQ(frame.litKeys(), (std::vector<std::wstring>{L"ORIGINAL", L"01  SWEEP"}));
    const std::vector<Operation> lamps = frame.lines(lampLine, 1.8f);
    // One lamp per lit key: the first starts on the ORIGINAL key in the header, the second on the
    // first preset key.
    ASSERT_EQ(lamps.size(), 2u);
    EXPECT_EQ(lamps[0].from.x, 604);
    EXPECT_EQ(lamps[0].from.y, 69);
    EXPECT_EQ(lamps[1].from.x, 44);
    EXPECT_EQ(lamps[1].from.y, 153);
    EXPECT_EQ(frame.switchLabels(), (std::vector<std::wstring>{L"LFO", L"TRIANGLE", L"x1"}));
    EXPECT_EQ(frame.rockerWord(), L"ON");
}

TEST(Panel, selectorLightsTheKeyOfTheLook)
{
    const wchar_t* names[] = {L"ORIGINAL", L"VINTAGE", L"SILVER"};
    for (int look = 0; look < 3; ++look)
        EXPECT_EQ(Frame(Mini::defaults(), look).litKeys(), (std::vector<std::wstring>{names[look], L"01  SWEEP"}));
    // An index past the three looks lights no selector key, yet the frame is still drawn and the
    // preset key stays lit.
    EXPECT_EQ(Frame(Mini::defaults(), 3).litKeys(), (std::vector<std::wstring>{L"01  SWEEP"}));
}

TEST(Panel, presetKeyLightsOnlyWithinTolerance)
{
    // These two rates differ by only 0.000002 and lie on either side of the tolerance: the first
    // still counts as SWEEP, the second lights no preset key.
    EXPECT_EQ(Frame(defaultsWith(Mini::Rate, 0.620009)).litKeys(),
              (std::vector<std::wstring>{L"ORIGINAL", L"01  SWEEP"}));
    EXPECT_EQ(Frame(defaultsWith(Mini::Rate, 0.620011)).litKeys(), (std::vector<std::wstring>{L"ORIGINAL"}));
    // Exactly one preset title is expected each time, so two presets within tolerance of each
    // other would fail here.
    for (const Preset& preset : Mini::presets)
        EXPECT_EQ(Frame(preset.values).litKeys(), (std::vector<std::wstring>{L"ORIGINAL", preset.title}));
}

TEST(Panel, readoutsShowPlainValuesWithUnits)
{
    // The default Rate, about 0.62, reads 0.49 Hz because the scale is logarithmic: 0.05 * 40^0.62
    // = 0.492, where a linear one would give 1.26. NaN must read like 0, and 1.5 like 1.
    struct Case
    {
        const char* name;
        ParamValues values;
        std::vector<std::wstring> readouts;
    } cases[] = {
        {"defaults",
         Mini::defaults(),
         {L"0.49 Hz", L"800.00 Hz", L"1.20 oct", L"65.00 %", L"1.99 Q", L"0.00 dB", L"0.00 dB"}},
        {"all 0", allAt(0), {L"0.05 Hz", L"80.00 Hz", L"0.00 oct", L"0.00 %", L"0.50 Q", L"-24.00 dB", L"-24.00 dB"}},
        {"all 1", allAt(1), {L"2.00 Hz", L"8000.00 Hz", L"3.00 oct", L"100.00 %", L"6.00 Q", L"12.00 dB", L"6.00 dB"}},
        {"out of range",
         allAt(std::numeric_limits<double>::quiet_NaN()),
         {L"0.05 Hz", L"80.00 Hz", L"0.00 oct", L"0.00 %", L"0.50 Q", L"-24.00 dB", L"-24.00 dB"}},
        {"above 1",
         allAt(1.5),
         {L"2.00 Hz", L"8000.00 Hz", L"3.00 oct", L"100.00 %", L"6.00 Q", L"12.00 dB", L"6.00 dB"}},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::wstring> readouts = Frame(c.values).readouts();
        EXPECT_EQ(readouts, c.readouts) << c.name << ": " << trace(readouts);
    }
    // The readout box and font, for the first column.
    const Operation first =
        Frame(Mini::defaults()).texts([](const Operation& op) { return op.face == L"Consolas"; })[0];
    // Readouts are drawn in column order, so index 0 is the leftmost. Its box is centred on x 92,
    // the middle of the first column.
    EXPECT_EQ(first.textBox.left, 45);
    EXPECT_EQ(first.textBox.top, 343);
    EXPECT_EQ(first.textBox.right, 139);
    EXPECT_EQ(first.textBox.bottom, 366);
    EXPECT_EQ(first.pixelHeight, 11);
    EXPECT_EQ(first.color, 0xFFB5D8C6u);
}

TEST(Panel, switchKeysReadPositionsAtTheirBoundaries)
{
    // A switch value goes to the nearest position, with halves going up. Three positions: 0.24 * 2
    // = 0.48 gives the first, 0.25 * 2 = 0.5 the second, 0.75 * 2 = 1.5 the third. Two positions
    // change over at 0.5. Each case moves one switch, and the other two labels must keep their
    // defaults.
    struct Case
    {
        Mini::ParamId id;
        double value;
        std::vector<std::wstring> labels;
    } cases[] = {
        {Mini::Waveform, 0.24, {L"LFO", L"TRIANGLE", L"x1"}}, {Mini::Waveform, 0.25, {L"LFO", L"SAW UP", L"x1"}},
        {Mini::Waveform, 0.74, {L"LFO", L"SAW UP", L"x1"}},   {Mini::Waveform, 0.75, {L"LFO", L"SAW DOWN", L"x1"}},
        {Mini::Mode, 0.5, {L"LFO", L"TRIANGLE", L"x1"}},      {Mini::Mode, 0.49, {L"MANUAL", L"TRIANGLE", L"x1"}},
        {Mini::Range, 0.5, {L"LFO", L"TRIANGLE", L"x10"}},    {Mini::Range, 0.49, {L"LFO", L"TRIANGLE", L"x1"}},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::wstring> labels = Frame(defaultsWith(c.id, c.value)).switchLabels();
        EXPECT_EQ(labels, c.labels) << Mini::specs[c.id].name << " " << c.value << ": " << trace(labels);
    }
}

TEST(Panel, rockerIsOnWhileBypassIsBelowHalf)
{
    struct Case
    {
        double bypass;
        const wchar_t* word;
    } cases[] = {{0, L"ON"}, {0.49, L"ON"}, {0.5, L"BYPASS"}, {1, L"BYPASS"}};
    for (const Case& c : cases)
        EXPECT_EQ(Frame(defaultsWith(Mini::Bypass, c.bypass)).rockerWord(), c.word) << "bypass " << c.bypass;
}

TEST(Panel, needleSwingsBetweenTheEndsOfTheScale)
{
    // The needle is 44 long and turns about (625, 455), from 62 degrees left to 62 degrees right.
    // At 1 the tip is at 625 + 44 sin 62 = 663.85 and 455 - 44 cos 62 = 434.34. Values outside 0
    // to 1 stop at the nearer end, and NaN rests at the 0 end.
    struct Case
    {
        double meter;
        float tipX, tipY;
    } cases[] = {
        {0, 586.15f, 434.34f},  {0.5, 625, 411},       {1, 663.85f, 434.34f},
        {-1, 586.15f, 434.34f}, {2, 663.85f, 434.34f}, {std::numeric_limits<double>::quiet_NaN(), 586.15f, 434.34f},
    };
    for (const Case& c : cases)
    {
        const std::vector<Operation> needle = Frame(Mini::defaults(), Mini::Original, c.meter).lines(needlePen, 1.5f);
        ASSERT_EQ(needle.size(), 1u);
        EXPECT_EQ(needle[0].from.x, 625);
        EXPECT_EQ(needle[0].from.y, 455);
        EXPECT_NEAR(needle[0].to.x, c.tipX, 0.01) << "meter " << c.meter;
        EXPECT_NEAR(needle[0].to.y, c.tipY, 0.01) << "meter " << c.meter;
    }
}

// SILVER swaps the seven knobs for faders; every text stays where it was.
TEST(Panel, silverDrawsFadersInTheSameColumns)
{
    const Frame original(Mini::defaults(), Mini::Original), silver(Mini::defaults(), Mini::Silver);
    EXPECT_EQ(original.lines(0xFFF3B24D, 3.3f).size(), 7u); // knob pointers
    // Searched in SILVER's own index colour at the knob pointer's width, since ORIGINAL's pointer
    // colour could be absent even if knobs were drawn.
    EXPECT_TRUE(silver.lines(0xFF1F647D, 3.3f).empty());

    const std::vector<Operation> index = silver.lines(0xFF1F647D, 1.7f);
    ASSERT_EQ(index.size(), 7u);
    const ParamValues values = Mini::defaults();
    for (int k = 0; k < 7; ++k)
    {
        // Columns start at x 40 and repeat every 116, with the centre 52 in: 92 for the first, 788
        // for the last.
        const float centre = 40 + 116.0f * k + 52;
        EXPECT_FLOAT_EQ((index[k].from.x + index[k].to.x) / 2, centre) << "column " << k;
        // Travel is 86 pixels and y grows downwards, so value 0 puts the line at 325 and value 1
        // at 239. The first seven parameters are in column order, which lets k index both.
        EXPECT_NEAR(index[k].from.y, 240 + 86 - 86 * values[k] - 1, 1e-4) << "column " << k;
    }

    const auto all = [](const Operation&) { return true; };
    const std::vector<Operation> a = original.texts(all), b = silver.texts(all);
    // Must stop the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].textBox.left, b[i].textBox.left);
        EXPECT_EQ(a[i].textBox.top, b[i].textBox.top);
        EXPECT_EQ(a[i].textBox.right, b[i].textBox.right);
        EXPECT_EQ(a[i].textBox.bottom, b[i].textBox.bottom);
    }
}

TEST(Panel, sameArgumentsDrawTheSameFrame)
{
    // One skin serves both paints, so anything it keeps from the first must not alter the second.
    Hardware::Skin skin;
    for (int look = 0; look < 3; ++look)
    {
        Hardware::RecordingCanvas first, second;
        skin.paint(first, look, Mini::presets[4].values, 0.3, Mini::presetKeys(Mini::presets[4].values));
        skin.paint(second, look, Mini::presets[4].values, 0.3, Mini::presetKeys(Mini::presets[4].values));
        ASSERT_EQ(first.operations.size(), second.operations.size());
        for (std::size_t i = 0; i < first.operations.size(); ++i)
            ASSERT_EQ(first.operations[i], second.operations[i])
                << "look " << look << " step " << i << ": " << describe(first.operations[i]) << " vs "
                << describe(second.operations[i]);
    }
}

// Where the canvas holds layers, the look's static parts go into one once per look and scale;
// a frame copies it and draws only the moving parts over it, and a repaint of an area draws only
// the moving parts that meet the area.
TEST(Panel, staticPartsAreDrawnOncePerLookAndScale)
{
    // Shared by every frame in this test, as the layers and their count belong to the skin while
    // each canvas is new.
    Hardware::Skin skin;
    const ParamValues values = Mini::defaults();
    const auto frame = [&](int look, double scale) {
        Hardware::RecordingCanvas canvas(Hardware::DeviceScale(scale), true);
        skin.paint(canvas, look, values, 0.5, Mini::presetKeys(values));
        return canvas.operations;
    };
    const std::vector<Operation> first = frame(Mini::Original, 1);
    ASSERT_EQ(first.front().kind, Kind::CopyLayer);
    EXPECT_EQ(first.front().box.width, 900);
    EXPECT_EQ(first.front().box.height, 560);
    // The canvas that recorded this pointer is already gone; the layer is examined before later
    // frames switch look and scale.
    const auto* layer = dynamic_cast<const Hardware::RecordedLayer*>(first.front().layer);
    ASSERT_NE(layer, nullptr);
    const auto has = [](const std::vector<Operation>& ops, const wchar_t* text) {
        return std::any_of(ops.begin(), ops.end(), [&](const Operation& op) { return op.text == text; });
    };
    EXPECT_EQ(layer->drawn.operations.front().kind, Kind::Image) << "the background first";
    EXPECT_TRUE(has(layer->drawn.operations, L"KALMORO"));
    EXPECT_FALSE(has(first, L"KALMORO")) << "static parts are not drawn again";
    EXPECT_FALSE(has(layer->drawn.operations, L"800.00 Hz"));
    EXPECT_TRUE(has(first, L"800.00 Hz"));

    struct Case
    {
        int look;
        double scale;
        // A running total for the skin, so the order of the cases matters. The frame above already
        // made the first layer, which is why the first case stays at 1; a change of look or scale
        // adds one, and a repeat adds none.
        int layers;
    } cases[] = {{Mini::Original, 1, 1}, {Mini::Vintage, 1, 2}, {Mini::Vintage, 1, 2},
                 {Mini::Vintage, 2, 3},  {Mini::Vintage, 2, 3}, {Mini::Original, 2, 4}};
    for (const Case& c : cases)
    {
        frame(c.look, c.scale);
        EXPECT_EQ(skin.layerRenders(), c.layers) << "look " << c.look << " at " << c.scale;
    }

    // The needle's area alone: the layer there, then the needle and its cap.
    Hardware::RecordingCanvas canvas(Hardware::DeviceScale(2), true);
    // In device pixels at scale 2. The last case left ORIGINAL at this same scale, the look and
    // scale painted here.
    const Hardware::PixelRect needle =
        Hardware::area({Hardware::MovingPart::Kind::Needle}, Mini::Original, canvas.scale());
    skin.paint(canvas, Mini::Original, values, 0.5, Mini::presetKeys(values), needle);
    std::vector<Kind> kinds;
    for (const Operation& op : canvas.operations)
        kinds.push_back(op.kind);
    // The clip has to come before the layer copy and be lifted last. Other moving parts must not
    // appear, since they do not meet this area.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Clip, Kind::CopyLayer, Kind::Line, Kind::FillEllipse, Kind::Unclip}));
    // The copy is limited to the repainted area, unlike the whole-panel copy of a full frame.
    EXPECT_EQ(canvas.operations[1].box.x, needle.x);
    EXPECT_EQ(canvas.operations[1].box.width, needle.width);
}

TEST(Panel, creditLineCarriesNonAsciiText)
{
    const Frame frame(Mini::defaults());
    // The line is found by the corner of its box, so its wording can change freely as long as a
    // character beyond ASCII survives.
    const std::vector<Operation> credit =
        frame.texts([](const Operation& op) { return op.textBox.left == 49 && op.textBox.top == 521; });
    ASSERT_EQ(credit.size(), 1u);
    bool nonAscii = false;
    for (wchar_t c : credit[0].text)
        nonAscii |= c > 0x7F;
    EXPECT_TRUE(nonAscii);
}

} // namespace
