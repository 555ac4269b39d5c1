// The editor's size rule: the panel's shape, the largest that fits what the host asks, between
// half the panel and four times it at the content scale, never wider than 3600 device pixels.
#include "editor/ViewSize.h"
#include "skin/DeviceScale.h"

#include <gtest/gtest.h>

namespace {

struct Size
{
    int width, height;
};

// The size a view takes for an asked size: the zoom that fits, at the view's device scale.
Size fitted(Size asked, double contentScale)
{
    const Hardware::DeviceScale s(
        ViewSize::deviceScale(contentScale, ViewSize::zoomToFit(asked.width, asked.height, contentScale)));
    return {s.width(), s.height()};
}

TEST(ViewSize, anAskedSizeBecomesTheLargestPanelShapeInsideItWithinTheBounds)
{
    struct Case
    {
        const char* what;
        Size asked;
        double contentScale;
        Size expected;
    } cases[] = {
        {"the panel's own size", {900, 560}, 1, {900, 560}},
        {"wider than the shape: the height decides", {2000, 560}, 1, {900, 560}},
        {"taller than the shape: the width decides", {1350, 2000}, 1, {1350, 840}},
        {"one pixel short of a shape", {1349, 840}, 1, {1349, 839}},
        {"an odd size", {1001, 777}, 1, {1001, 623}},
        {"half the panel", {450, 280}, 1, {450, 280}},
        {"below half the panel", {300, 100}, 1, {450, 280}},
        {"nothing at all", {0, -5}, 1, {450, 280}},
        {"four times the panel", {3600, 2240}, 1, {3600, 2240}},
        {"beyond four times", {8000, 8000}, 1, {3600, 2240}},
        {"below half at content scale 2", {800, 500}, 2, {900, 560}},
        {"never wider than 3600 at content scale 2", {7200, 4480}, 2, {3600, 2240}},
        {"content scale 1.5, half", {600, 600}, 1.5, {675, 420}},
    };
    for (const Case& c : cases)
    {
        const Size got = fitted(c.asked, c.contentScale);
        EXPECT_EQ(got.width, c.expected.width) << c.what;
        EXPECT_EQ(got.height, c.expected.height) << c.what;
        EXPECT_LE(got.width, std::max(c.asked.width, c.expected.width)) << c.what << ": fits inside";
    }
}

TEST(ViewSize, theZoomIsOnTopOfTheContentScale)
{
    EXPECT_EQ(ViewSize::deviceScale(2, 1.5), 3);
    EXPECT_EQ(ViewSize::deviceScale(1, 0.5), 0.5);
    EXPECT_EQ(ViewSize::deviceScale(2, 4), 4) << "never wider than 3600 device pixels";
    // A size the user chose comes back as the same zoom at the same content scale.
    EXPECT_EQ(ViewSize::zoomToFit(1800, 1120, 2), 1);
    EXPECT_EQ(ViewSize::zoomToFit(1350, 840, 1), 1.5);
}

// Hosts hand the view's own size back through onSize (on opening, on a change of screen): that
// must not count as a size the user chose, at any content scale, or the project turns dirty and
// its saved state grows for nothing.
TEST(ViewSize, theViewsOwnSizeHandedBackKeepsItsZoom)
{
    for (int tenths = 10; tenths <= 40; ++tenths)
        for (double zoom : {1.0, 0.7, 1.5, 3.25})
        {
            const double contentScale = tenths / 10.0;
            const Hardware::DeviceScale own(ViewSize::deviceScale(contentScale, zoom));
            EXPECT_EQ(ViewSize::zoomForSize(own.width(), own.height(), contentScale, zoom), zoom)
                << "content scale " << contentScale << ", zoom " << zoom;
        }
    EXPECT_EQ(ViewSize::zoomForSize(1350, 840, 1, 1), 1.5) << "another size is the user's";
    EXPECT_EQ(ViewSize::zoomForSize(1350, 840, 1, 2), 1.5);
}

} // namespace
