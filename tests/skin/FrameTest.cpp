// A frame drawn for real through the platform's canvas (cairo natively, GDI+ into a DIB section
// under wine) and read back: the background shows where nothing covers it, shapes and text land
// where the panel puts them, and a repaint of what changed gives the pixels of a whole frame.
#include "editor/PanelFrame.h"
#include "editor/Presets.h"
#include "skin/PanelPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A failing test leaves the picture it saw in the build tree, beside this test program.
std::string evidence(const std::string& name) { return KALMORO_TEST_BINARY_DIR "/" + name; }

int channelGap(std::uint32_t a, std::uint32_t b)
{
    int gap = 0;
    for (int shift : {0, 8, 16})
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return gap;
}

class Frame : public ::testing::Test
{
protected:
    Hardware::Skin skin;
    PanelPicture picture;

    void SetUp() override
    {
        picture.paint(skin, Mini::Original, Mini::defaults(), 0.5, Mini::presetKeys(Mini::defaults()));
    }

    // On failure the frame is left behind for a look.
    void TearDown() override
    {
        if (HasFailure())
            picture.savePng(
                evidence(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"));
    }

    std::uint32_t backgroundAt(int x, int y) const { return skin.backgroundPixels()[y * 900 + x] & 0x00FFFFFFu; }
};

TEST_F(Frame, backgroundShowsWhereNothingCoversIt)
{
    struct Spot
    {
        int x, y;
    } spots[] = {{10, 300}, {885, 300}, {560, 60}, {150, 180}, {450, 500}, {700, 470}};
    for (const Spot& s : spots)
        EXPECT_EQ(picture.rgb(s.x, s.y), backgroundAt(s.x, s.y)) << "at " << s.x << ", " << s.y;
}

TEST_F(Frame, shapesLandOnWholePixels)
{
    // Needle at 0.5: straight up from (625, 455) to (625, 411), 1.5 wide on column 625.
    EXPECT_LE(channelGap(picture.rgb(625, 420), 0x88341B), 24);
    // Lamp line of the lit ORIGINAL key, 1.8 wide on row 69; the unlit VINTAGE key has none.
    EXPECT_LE(channelGap(picture.rgb(640, 69), 0xDAAE51), 24);
    EXPECT_GT(channelGap(picture.rgb(728, 69), 0xDAAE51), 60);
}

TEST_F(Frame, textIsDrawnInsideItsBox)
{
    // The Rate readout "0.49 Hz": light ink on the dark window, only inside its box.
    int lit = 0;
    for (int y = 343; y < 366; ++y)
        for (int x = 45; x < 139; ++x)
            lit += ((picture.rgb(x, y) >> 8) & 0xFF) > 0x80;
    EXPECT_GT(lit, 40);
    for (int x = 45; x < 139; ++x)
        EXPECT_LT((picture.rgb(x, 368) >> 8) & 0xFF, 0x80) << "below the readout at x " << x;
}

// Reference pixels of the title in each look: somewhere in the name's box its ink shows pure, and
// so does its shadow, one row lower, under the ends of the strokes.
TEST(Title, showsTheInkAndShadowOfEachLook)
{
    struct Reference
    {
        int look;
        std::uint32_t ink, shadow;
    } references[] = {
        {Mini::Original, 0xE1E8D5, 0x090D0D},
        {Mini::Vintage, 0x2A3525, 0xFFFFFF},
        {Mini::Silver, 0x1D3441, 0xFFFFFF},
    };
    for (const Reference& r : references)
    {
        Hardware::Skin skin;
        PanelPicture picture;
        picture.paint(skin, r.look, Mini::defaults(), 0.5, Mini::presetKeys(Mini::defaults()));
        int ink = 0, shadow = 0;
        for (int y = 25; y < 69; ++y)
            for (int x = 58; x < 378; ++x)
            {
                ink += picture.rgb(x, y) == r.ink ? 1 : 0;
                shadow += picture.rgb(x, y) == r.shadow ? 1 : 0;
            }
        EXPECT_GT(ink, 100) << "look " << r.look;
        EXPECT_GT(shadow, 20) << "look " << r.look;
        if (ink <= 100 || shadow <= 20)
            picture.savePng(evidence("title-" + std::to_string(r.look) + ".png"));
    }
}

// The same frame on a HiDPI screen: the background nearest neighbour, the vector parts drawn at
// device resolution, crisp.
class ScaledFrame : public ::testing::TestWithParam<double>
{
protected:
    Hardware::DeviceScale scale{GetParam()};
    Hardware::Skin skin;
    PanelPicture picture{scale};

    void SetUp() override
    {
        picture.paint(skin, Mini::Original, Mini::defaults(), 0.5, Mini::presetKeys(Mini::defaults()));
    }
    void TearDown() override
    {
        if (HasFailure())
            picture.savePng(evidence("scaled-frame-" + std::to_string(GetParam()) + ".png"));
    }

    std::uint32_t backgroundAt(int x, int y) const { return skin.backgroundPixels()[y * 900 + x] & 0x00FFFFFFu; }
    // The device pixel at the centre of a panel pixel, and the first and last device pixels that
    // lie wholly in it.
    int centre(int panel) const { return static_cast<int>(std::floor((panel + 0.5) * scale.factor())); }
    int first(int panel) const { return static_cast<int>(std::ceil(panel * scale.factor())); }
    int last(int panel) const { return static_cast<int>(std::floor((panel + 1) * scale.factor())) - 1; }
};

TEST_P(ScaledFrame, backgroundTakesThePanelPixelEachDevicePixelLiesIn)
{
    ASSERT_EQ(picture.width(), scale.width());
    ASSERT_EQ(picture.height(), scale.height());
    struct Spot
    {
        int x, y;
    } spots[] = {{10, 300}, {885, 300}, {560, 60}, {150, 180}, {450, 500}, {700, 470}, {899, 559}};
    for (const Spot& s : spots)
        for (int dy : {-1, 0, 1})
            for (int dx : {-1, 0, 1})
            {
                const int x = centre(s.x) + dx, y = centre(s.y) + dy;
                if (x >= picture.width() || y >= picture.height())
                    continue;
                EXPECT_EQ(picture.rgb(x, y), backgroundAt(scale.toPanel(x), scale.toPanel(y)))
                    << "device " << x << ", " << y;
            }
}

TEST_P(ScaledFrame, vectorPartsAreDrawnAtDeviceResolution)
{
    // The needle, 1.5 panel pixels wide on column 625, straight up at 0.5.
    EXPECT_LE(channelGap(picture.rgb(centre(625), centre(420)), 0x88341B), 24);
    // The header rule, one panel pixel on row 112, covers the device rows wholly inside that row
    // alike, and leaves those wholly inside row 111 alone: crisp.
    const int x = centre(300);
    const int top = first(112), bottom = last(112);
    for (int y = top; y <= bottom; ++y)
        EXPECT_EQ(picture.rgb(x, y), picture.rgb(x, top)) << "row " << y;
    EXPECT_EQ(picture.rgb(x, last(111)), backgroundAt(300, 111));
    EXPECT_GT(channelGap(picture.rgb(x, top), backgroundAt(300, 112)), 8) << "the rule darkens its row";
    // The Rate readout "0.49 Hz": light ink only inside its box.
    int lit = 0;
    for (int y = first(343); y < first(366); ++y)
        for (int xx = first(45); xx < first(139); ++xx)
            lit += ((picture.rgb(xx, y) >> 8) & 0xFF) > 0x80;
    EXPECT_GT(lit, 40 * scale.factor() * scale.factor());
}

INSTANTIATE_TEST_SUITE_P(HiDpi, ScaledFrame, ::testing::Values(1.5, 2.0));

// The editor repaints only the areas of the parts whose values moved (PanelFrame): step by step
// through changes that move every part, to the ends of their travel, each picture painted so must
// be the one a whole frame gives.
class PartialRepaint : public ::testing::TestWithParam<double>
{
protected:
    struct Step
    {
        const char* what;
        void (*change)(PanelFrame&);
    };
    static void dials(PanelFrame& f, std::array<double, Hardware::Layout::columnCount> to)
    {
        std::copy(to.begin(), to.end(), f.values.begin());
    }
    static constexpr Step steps[] = {
        {"dials to their ends and between",
         [](PanelFrame& f) {
             dials(f, {0, 1, 0.13, 0.5, 0.87, 0.02, 0.99});
         }},
        {"dials the other way",
         [](PanelFrame& f) {
             dials(f, {1, 0, 0.87, 0.25, 0.13, 0.98, 0.01});
         }},
        {"switches to their next positions",
         [](PanelFrame& f) {
             f.values[Mini::Waveform] = 0.5;
             f.values[Mini::Mode] = 0;
             f.values[Mini::Range] = 1;
         }},
        {"bypass on", [](PanelFrame& f) { f.values[Mini::Bypass] = 1; }},
        {"bypass off", [](PanelFrame& f) { f.values[Mini::Bypass] = 0; }},
        {"meter at 0", [](PanelFrame& f) { f.meter = 0; }},
        {"meter at 1", [](PanelFrame& f) { f.meter = 1; }},
        {"a preset lights its key", [](PanelFrame& f) { f.values = Mini::presets[3].values; }},
        {"another preset", [](PanelFrame& f) { f.values = Mini::presets[1].values; }},
        {"no preset", [](PanelFrame& f) { f.values[Mini::Rate] = 0.3; }},
    };

    Hardware::DeviceScale scale{GetParam()};
};

TEST_P(PartialRepaint, givesTheWholeFramesPixelsForEveryMovingPart)
{
    for (int look : {Mini::Original, Mini::Vintage, Mini::Silver})
    {
        Hardware::Skin skin;
        PanelPicture partial(scale), whole(scale);
        PanelFrame shown{Mini::defaults(), 0.5, look};
        partial.paint(skin, look, shown.values, shown.meter, Mini::presetKeys(shown.values));
        FrameTracker tracker;
        tracker.painted(shown);
        for (const Step& step : steps)
        {
            PanelFrame next = shown;
            step.change(next);
            const Hardware::PresetKeys keys = Mini::presetKeys(next.values);
            const Repaint repaint = tracker.needed(next, scale);
            const bool everything = repaint.areas.size() == 1 && repaint.areas[0].width == scale.width();
            ASSERT_FALSE(everything) << step.what << ": not a partial repaint";
            for (const Hardware::PixelRect& area : repaint.areas)
                partial.paint(skin, look, next.values, next.meter, keys, area);
            tracker.painted(next);
            whole.paint(skin, look, next.values, next.meter, keys);
            int differing = 0;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x)
                    differing += partial.rgb(x, y) != whole.rgb(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << "look " << look << ", " << step.what;
            if (differing != 0)
            {
                const std::string name = "partial-" + std::to_string(look) + "-" + std::to_string(GetParam());
                partial.savePng(evidence(name + ".png"));
                whole.savePng(evidence(name + "-whole.png"));
                return;
            }
            shown = next;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PartialRepaint, ::testing::Values(1.0, 1.5, 2.0));

// Fonts stay cached by the drawing library until it is told to let them go.
class ReleaseLibraryCaches : public ::testing::Environment
{
    void TearDown() override { PanelPicture::releaseLibraryCaches(); }
};
const auto* const release = ::testing::AddGlobalTestEnvironment(new ReleaseLibraryCaches);

} // namespace
