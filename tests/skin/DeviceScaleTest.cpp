// The panel on device pixels at a host's content scale: the sizes, which factors are taken, the
// panel pixel under a device pixel, the device pixels a repaint covers and the scaled background.
#include "skin/DeviceScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Hardware::DeviceScale;
using Hardware::PixelRect;

TEST(DeviceScale, sizeIsThePanelsRoundedAtEachFactor)
{
    struct Case
    {
        double factor;
        int width, height;
    } cases[] = {
        {1, 900, 560},   {1.25, 1125, 700}, {1.5, 1350, 840},  {1.75, 1575, 980}, {2, 1800, 1120},  {3, 2700, 1680},
        {4, 3600, 2240}, {1.1, 990, 616},   {1.33, 1197, 745}, {0.5, 450, 280},   {0.75, 675, 420},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(DeviceScale::accepts(c.factor)) << c.factor;
        const DeviceScale s(c.factor);
        EXPECT_EQ(s.width(), c.width) << c.factor;
        EXPECT_EQ(s.height(), c.height) << c.factor;
    }
    for (double refused : {0.49, 4.01, 0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(DeviceScale::accepts(refused)) << refused;
}

TEST(DeviceScale, aDevicePixelBelongsToThePanelPixelItsCentreLiesIn)
{
    struct Case
    {
        double factor;
        int device, panel;
    } cases[] = {
        {1, 0, 0},   {1, 899, 899},  {1, -1, -1}, {1, -20, -20},    {2, 0, 0},   {2, 1, 0},
        {2, 2, 1},   {2, 1799, 899}, {2, -1, -1}, {2, -2, -1},      {2, -3, -2}, {1.5, 0, 0},
        {1.5, 1, 1}, {1.5, 2, 1},    {1.5, 3, 2}, {1.5, 1349, 899}, {3, 2, 0},   {3, 3, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceScale(c.factor).toPanel(c.device), c.panel) << "device " << c.device << " at " << c.factor;
}

// A moving part's repaint covers every device pixel it may touch: a text box from x s, a shape
// edge at (x + 0.5) s, anti-aliasing one device pixel further; never past the panel.
TEST(DeviceScale, coveringHoldsTextBoxesShapesAndTheirAntiAliasing)
{
    struct Case
    {
        double factor;
        Hardware::RectF bounds;
        PixelRect area;
    } cases[] = {
        {1, {562, 387, 125, 105}, {561, 386, 128, 108}},
        {2, {562, 387, 125, 105}, {1123, 773, 253, 213}},
        {1.5, {562, 387, 125, 105}, {842, 579, 191, 161}},
        {4, {10, 20, 1, 1}, {39, 79, 8, 8}},                 // text box from 40, shape edges at 42 and 46
        {1.25, {100.5f, 7.25f, 0.5f, 0.5f}, {124, 8, 4, 4}}, // fractional edges
        {1, {-3, -3, 10, 10}, {0, 0, 9, 9}},
        {2, {895, 555, 10, 10}, {1789, 1109, 11, 11}},
    };
    for (const Case& c : cases)
    {
        const PixelRect a = DeviceScale(c.factor).covering(c.bounds);
        EXPECT_EQ(a.x, c.area.x) << c.factor;
        EXPECT_EQ(a.y, c.area.y) << c.factor;
        EXPECT_EQ(a.width, c.area.width) << c.factor;
        EXPECT_EQ(a.height, c.area.height) << c.factor;
    }
}

TEST(DeviceScale, nearestNeighbourRepeatsEachPanelPixel)
{
    const std::uint32_t panel[] = {1, 2, 3, 4, 5, 6}; // 3 x 2
    // At 1.5 it is 5 x 3 (4.5 rounds up); the last column, past the panel, repeats its edge.
    const std::vector<std::uint32_t> device = DeviceScale(1.5).nearestNeighbour(panel, 3, 2);
    const std::vector<std::uint32_t> expected = {1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 4, 5, 5, 6, 6};
    EXPECT_EQ(device, expected);
    EXPECT_EQ(DeviceScale(2).nearestNeighbour(panel, 3, 2),
              (std::vector<std::uint32_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}));
}

} // namespace

namespace {

// Below scale 1 a device pixel is the average of the panel pixels it covers: a fine black and
// white checkerboard shrinks to an even grey, and a plain colour stays itself to the bit.
TEST(DeviceScale, belowScaleOneTheBackgroundIsAveraged)
{
    const int w = 900, h = 560;
    std::vector<std::uint32_t> checker(static_cast<std::size_t>(w) * h), plain(checker.size(), 0xFF3A5F2Cu);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            checker[static_cast<std::size_t>(y) * w + x] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    for (double factor : {0.5, 0.75, 0.6180339887})
    {
        const DeviceScale s(factor);
        const std::vector<std::uint32_t> grey = s.averaged(checker.data(), w, h);
        ASSERT_EQ(grey.size(), static_cast<std::size_t>(s.width()) * s.height()) << factor;
        for (std::uint32_t p : grey)
        {
            ASSERT_EQ(p >> 24, 0xFFu) << factor << ": stays opaque";
            for (int shift : {0, 8, 16})
                ASSERT_NEAR(static_cast<int>((p >> shift) & 0xFF), 128, factor == 0.5 ? 1 : 40) << factor;
        }
        for (std::uint32_t p : s.averaged(plain.data(), w, h))
            ASSERT_EQ(p, 0xFF3A5F2Cu) << factor;
    }
}

} // namespace
