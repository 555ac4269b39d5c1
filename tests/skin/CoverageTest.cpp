// The cairo canvas's own coverage of discs, rings and lines: the shortcuts it takes over the
// interior and the hole must give the same mask as the formula worked out for every pixel, the
// coverage must add up to the shape's area, and lines on whole coordinates stay crisp.
#include "skin/Coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

struct Circle
{
    double cx, cy, inner, outer;
};

std::vector<unsigned char> render(const Circle& c, int left, int top, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height), 0xAB); // stale scratch content
    Hardware::ringCoverage({pixels.data(), width, left, top, width, height}, c.cx, c.cy, c.inner, c.outer);
    return pixels;
}

unsigned char expected(const Circle& c, double x, double y)
{
    const auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
    const double d = std::hypot(x - c.cx, y - c.cy);
    const double cover = clamp01(c.outer + 0.5 - d) - (c.inner > 0 ? clamp01(c.inner + 0.5 - d) : 0);
    return static_cast<unsigned char>(std::lround(cover * 255));
}

const Circle circles[] = {
    {300, 280, 0, 40},         // knob shadow
    {300.5f, 279.25, 0, 4.5},  // screw head, off the pixel grid
    {625, 455, 0, 4},          // meter pivot
    {100.3, 50.7, 23.7, 24.3}, // machining ring, thinner than a pixel
    {40, 40, 10, 16},          // thick ring with a solid band
    {12.5, 12.5, 0.2, 1.4},    // ring smaller than its pen
};

TEST(CircleCoverage, matchesTheFormulaAtEveryPixel)
{
    for (const Circle& c : circles)
    {
        const int left = static_cast<int>(std::floor(c.cx - c.outer)) - 3;
        const int top = static_cast<int>(std::floor(c.cy - c.outer)) - 3;
        const int size = static_cast<int>(2 * c.outer) + 7;
        const std::vector<unsigned char> mask = render(c, left, top, size, size);
        int wrong = 0;
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i)
                wrong += std::abs(mask[j * size + i] - expected(c, left + i, top + j)) > 1;
        EXPECT_EQ(wrong, 0) << "circle at " << c.cx << ", " << c.cy << " radii " << c.inner << ".." << c.outer;
    }
}

TEST(CircleCoverage, addsUpToTheArea)
{
    for (const Circle& c : circles)
    {
        const int left = static_cast<int>(std::floor(c.cx - c.outer)) - 2;
        const int top = static_cast<int>(std::floor(c.cy - c.outer)) - 2;
        const int size = static_cast<int>(2 * c.outer) + 5;
        double sum = 0;
        for (unsigned char v : render(c, left, top, size, size))
            sum += v / 255.0;
        const double inner = std::max(c.inner, 0.0);
        const double area = pi * (c.outer * c.outer - inner * inner);
        EXPECT_NEAR(sum, area, 0.02 * area + 0.5) << "radii " << c.inner << ".." << c.outer;
    }
}

// A mask smaller than the circle holds only its own part of it.
TEST(CircleCoverage, clipsToTheMask)
{
    const Circle c{50, 50, 0, 30};
    const std::vector<unsigned char> corner = render(c, 30, 30, 12, 9);
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(corner[j * 12 + i], expected(c, 30 + i, 30 + j)) << i << ", " << j;
}

struct Line
{
    double x1, y1, x2, y2, width;
};

std::vector<unsigned char> render(const Line& l, int left, int top, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height), 0xAB);
    Hardware::lineCoverage({pixels.data(), width, left, top, width, height}, l.x1, l.y1, l.x2, l.y2, l.width);
    return pixels;
}

// A one pixel rule on a whole coordinate fills its row and nothing else; its ends, which lie on
// pixel centres, cover half a pixel.
TEST(LineCoverage, ruleOnAWholeCoordinateCoversOneRow)
{
    const std::vector<unsigned char> mask = render({2, 3, 9, 3, 1}, 0, 0, 12, 7);
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 12; ++i)
        {
            const int expected = j != 3 || i < 2 || i > 9 ? 0 : i == 2 || i == 9 ? 128 : 255;
            ASSERT_EQ(mask[j * 12 + i], expected) << i << ", " << j;
        }
}

TEST(LineCoverage, addsUpToTheAreaAtAnyAngle)
{
    const Line lines[] = {
        {20, 20, 27, 33, 0.7},             // knob tick
        {20, 20, 20 - 2.8, 20 + 3.9, 1.5}, // knurl line
        {30, 30, 18, 12, 3.3},             // pointer
        {10.25, 40.5, 45.75, 40.5, 0.5},   // brushing, between rows
    };
    for (const Line& l : lines)
    {
        const std::vector<unsigned char> mask = render(l, 0, 0, 60, 60);
        double sum = 0;
        for (unsigned char v : mask)
            sum += v / 255.0;
        const double area = std::hypot(l.x2 - l.x1, l.y2 - l.y1) * l.width;
        EXPECT_NEAR(sum, area, 0.03 * area + 0.3) << "line from " << l.x1 << ", " << l.y1;
        const std::vector<unsigned char> reversed = render({l.x2, l.y2, l.x1, l.y1, l.width}, 0, 0, 60, 60);
        int differ = 0;
        for (std::size_t i = 0; i < mask.size(); ++i)
            differ += std::abs(mask[i] - reversed[i]) > 1;
        EXPECT_EQ(differ, 0) << "line from " << l.x1 << ", " << l.y1 << " drawn backwards";
    }
}

} // namespace
