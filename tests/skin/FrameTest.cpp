// A frame drawn for real through the platform's canvas (cairo natively, GDI+ into a DIB section
// under wine) and read back: the background shows where nothing covers it, and shapes and text
// land where the panel puts them.
#include "editor/Presets.h"
#include "skin/PanelPicture.h"

#include <gtest/gtest.h>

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

// A moving meter repaints only its area; the picture must be the one a whole frame gives.
TEST_F(Frame, meterRepaintGivesTheWholeFramesPixels)
{
    for (double meter : {0.0, 1.0, 0.37, -1.0, 0.5})
    {
        picture.paintMeter(meter);
        PanelPicture whole;
        whole.paint(skin, Mini::Original, Mini::defaults(), meter, Mini::presetKeys(Mini::defaults()));
        int differing = 0;
        for (int y = 0; y < 560; ++y)
            for (int x = 0; x < 900; ++x)
                differing += picture.rgb(x, y) != whole.rgb(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "meter " << meter;
        if (differing != 0)
            whole.savePng(evidence("meter-whole-frame.png"));
    }
}

// The same frame on a HiDPI screen: the background nearest neighbour, the vector parts drawn at
// device resolution, crisp, and the meter-only repaint still exact.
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

TEST_P(ScaledFrame, meterRepaintGivesTheWholeFramesPixels)
{
    for (double meter : {0.0, 1.0, 0.37})
    {
        picture.paintMeter(meter);
        PanelPicture whole(scale);
        whole.paint(skin, Mini::Original, Mini::defaults(), meter, Mini::presetKeys(Mini::defaults()));
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differing += picture.rgb(x, y) != whole.rgb(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "meter " << meter;
    }
}

INSTANTIATE_TEST_SUITE_P(HiDpi, ScaledFrame, ::testing::Values(1.5, 2.0));

// Fonts stay cached by the drawing library until it is told to let them go.
class ReleaseLibraryCaches : public ::testing::Environment
{
    void TearDown() override { PanelPicture::releaseLibraryCaches(); }
};
const auto* const release = ::testing::AddGlobalTestEnvironment(new ReleaseLibraryCaches);

} // namespace
