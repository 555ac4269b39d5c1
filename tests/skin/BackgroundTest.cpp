// The per-look backgrounds: reference pixels, the wood cheeks' black edges, and the cache that
// renders only when the look changes.
#include "editor/Presets.h"
#include "skin/RecordingCanvas.h"
#include "skin/Skin.h"

#include <gtest/gtest.h>

namespace {

using Hardware::Skin;

constexpr int width = 900, height = 560;

std::uint32_t pixelAt(const Skin& skin, int x, int y) { return skin.backgroundPixels()[y * width + x]; }

TEST(Background, matchesTheReferencePixelsOfEveryLook)
{
    struct Reference
    {
        int look, x, y, red, green, blue;
    } references[] = {
        {0, 0, 0, 10, 11, 12},
        {0, 100, 0, 18, 25, 28},
        {0, 0, 5, 21, 24, 26},
        {0, 320, 5, 39, 53, 59},
        {0, 874, 5, 29, 43, 49},
        {0, 887, 5, 33, 36, 38},
        {1, 0, 0, 0, 0, 0},
        {1, 12, 0, 47, 25, 11},
        {1, 12, 5, 103, 54, 26},
        {1, 320, 5, 63, 69, 54},
        {2, 100, 0, 105, 109, 112},
        {2, 500, 4, 188, 196, 200},
        {2, 320, 5, 212, 221, 226},
        {2, 874, 5, 199, 208, 213},
        // The wood grain down both cheeks, where each of its terms moves the colour; worked out
        // from the formulas apart from this code (a Python transcription, double precision).
        {1, 3, 100, 87, 47, 23},
        {1, 5, 300, 115, 62, 30},
        {1, 12, 200, 105, 56, 27},
        {1, 20, 450, 122, 66, 32},
        {1, 12, 557, 56, 29, 13},
        {1, 880, 100, 114, 61, 30},
        {1, 887, 2, 70, 37, 18},
        {1, 892, 333, 120, 65, 31},
        {1, 897, 520, 58, 31, 15},
    };
    for (int look = 0; look < 3; ++look)
    {
        Skin skin;
        skin.background(look);
        ASSERT_EQ(skin.backgroundPixels().size(), 504000u);
        for (const Reference& r : references)
            if (r.look == look)
            {
                const std::uint32_t expected = 0xFF000000u | r.red << 16 | r.green << 8 | r.blue;
                EXPECT_EQ(pixelAt(skin, r.x, r.y), expected) << "look " << look << " at " << r.x << ", " << r.y;
            }
        int translucent = 0;
        for (std::uint32_t p : skin.backgroundPixels())
            translucent += (p >> 24) != 0xFF;
        EXPECT_EQ(translucent, 0) << "look " << look;
    }
}

TEST(Background, vintageCheeksAreBlackAtBothEdges)
{
    Skin skin;
    skin.background(1);
    for (int x : {0, 24, 875, 899})
        for (int y = 0; y < height; ++y)
            ASSERT_EQ(pixelAt(skin, x, y), 0xFF000000u) << "x " << x << " y " << y;
}

TEST(Background, unknownLookDrawsOriginalAndIsRememberedAsItself)
{
    Skin original, unknown;
    original.background(0);
    unknown.background(3);
    EXPECT_EQ(unknown.backgroundPixels(), original.backgroundPixels());
    EXPECT_EQ(unknown.backgroundAppearance(), 3);
    unknown.background(3);
    EXPECT_EQ(unknown.backgroundRenders(), 1);
    unknown.background(0); // the same picture, but a different look: rendered again
    EXPECT_EQ(unknown.backgroundRenders(), 2);
}

TEST(Background, rendersOncePerChangeOfLook)
{
    Skin skin;
    EXPECT_EQ(skin.backgroundAppearance(), -1);
    EXPECT_TRUE(skin.backgroundPixels().empty());
    skin.background(1);
    skin.background(1);
    EXPECT_EQ(skin.backgroundRenders(), 1);
    skin.background(0);
    skin.background(1);
    skin.background(0);
    EXPECT_EQ(skin.backgroundRenders(), 4);
    EXPECT_EQ(skin.backgroundAppearance(), 0);
}

// Frames reuse the held image; a new look renders once and makes one new image over the pixels.
TEST(Background, framesDrawTheCachedImageFirst)
{
    Skin skin;
    Hardware::RecordingCanvas canvas;
    const ParamValues values = Mini::defaults();
    for (int look : {2, 2, 2, 0, 0})
    {
        canvas.operations.clear();
        skin.paint(canvas, look, values, 0.5, Mini::presetKeys(values));
        ASSERT_FALSE(canvas.operations.empty());
        const Hardware::Operation& first = canvas.operations.front();
        ASSERT_EQ(first.kind, Hardware::Operation::Kind::Image);
        EXPECT_EQ(first.box.x, 0);
        EXPECT_EQ(first.box.y, 0);
        EXPECT_EQ(first.box.width, width);
        EXPECT_EQ(first.box.height, height);
        const auto* image = dynamic_cast<const Hardware::RecordedImage*>(first.image);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixels, skin.backgroundPixels().data());
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
    }
    EXPECT_EQ(skin.backgroundRenders(), 2);
    EXPECT_EQ(canvas.imagesCreated, 2);
}

// A canvas at another scale gets an image of the background at that scale, device pixel for
// device pixel; the rendered look is kept.
TEST(Background, eachScaleGetsItsOwnImage)
{
    Skin skin;
    const ParamValues values = Mini::defaults();
    int images = 0;
    for (double s : {1.0, 2.0, 2.0, 1.5, 1.0})
    {
        const Hardware::DeviceScale scale(s);
        Hardware::RecordingCanvas canvas(scale);
        skin.paint(canvas, 0, values, 0.5, Mini::presetKeys(values));
        images += canvas.imagesCreated;
        const auto* image = dynamic_cast<const Hardware::RecordedImage*>(canvas.operations.front().image);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->width, scale.width());
        ASSERT_EQ(image->height, scale.height());
        for (int y : {0, 1, 2, 3, scale.height() - 1})
            for (int x : {0, 1, 2, 3, 641, scale.width() - 1})
                ASSERT_EQ(image->pixels[y * image->width + x],
                          skin.backgroundPixels()[scale.toPanel(y) * width + scale.toPanel(x)])
                    << "device " << x << ", " << y << " at " << s;
    }
    EXPECT_EQ(images, 4) << "one image per change of scale";
    EXPECT_EQ(skin.backgroundRenders(), 1);
}

// A canvas that can make neither the image nor a layer leaves the frame without a background, and
// the painter tries neither again until the look changes.
TEST(Background, aFailedImageOrLayerIsNotRetriedUntilTheLookChanges)
{
    struct NoImages : Hardware::RecordingCanvas
    {
        NoImages() : RecordingCanvas(Hardware::DeviceScale{}, true) {}
        int attempts = 0, layerAttempts = 0;
        std::unique_ptr<Hardware::Image> createImage(const std::uint32_t*, int, int) override
        {
            ++attempts;
            return nullptr;
        }
        std::unique_ptr<Hardware::Layer> createLayer() override
        {
            ++layerAttempts;
            return nullptr;
        }
    };
    Skin skin;
    NoImages canvas;
    skin.paint(canvas, 0, Mini::defaults(), 0.5, Mini::presetKeys(Mini::defaults()));
    skin.paint(canvas, 0, Mini::defaults(), 0.5, Mini::presetKeys(Mini::defaults()));
    EXPECT_EQ(canvas.attempts, 1);
    EXPECT_EQ(canvas.layerAttempts, 1);
    for (const Hardware::Operation& op : canvas.operations)
        ASSERT_NE(op.kind, Hardware::Operation::Kind::Image);
    EXPECT_EQ(skin.backgroundAppearance(), 0);
    skin.paint(canvas, 1, Mini::defaults(), 0.5, Mini::presetKeys(Mini::defaults()));
    EXPECT_EQ(canvas.attempts, 2);
    EXPECT_EQ(canvas.layerAttempts, 2);
}

} // namespace
