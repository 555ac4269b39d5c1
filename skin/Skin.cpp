#include "skin/Skin.h"

#include "skin/DrawingLibrary.h"

#include <new>

namespace Hardware {

Skin::Skin() : drawingLibraryToken(startDrawingLibrary()) {}

Skin::~Skin()
{
    backgroundBitmap.reset();
    if (drawingLibraryToken != 0)
        stopDrawingLibrary(drawingLibraryToken);
}

void Skin::background(int appearance)
{
    if (appearance == cachedAppearance)
        return;
    backgroundBitmap.reset(); // it reads the pixels about to be rewritten
    renderBackground(appearance);
    bitmapDue = true;
    cachedAppearance = appearance;
    ++renders;
}

void Skin::makeBackgroundImage(Canvas& g)
{
    backgroundBitmap.reset(); // it may read the scaled pixels about to be replaced
    bitmapDue = false;
    imageScale = g.scale();
    if (imageScale == DeviceScale{})
    {
        scaledPixels = {};
        backgroundBitmap = g.createImage(pixels.data(), Layout::panelWidth, Layout::panelHeight);
        return;
    }
    try
    {
        // Below scale 1 a device pixel covers several panel pixels: their average, not one of them.
        scaledPixels = imageScale.factor() < 1
                           ? imageScale.averaged(pixels.data(), Layout::panelWidth, Layout::panelHeight)
                           : imageScale.nearestNeighbour(pixels.data(), Layout::panelWidth, Layout::panelHeight);
    }
    catch (const std::bad_alloc&)
    {
        // Up to 32 MB at scale 4: without them the frame goes without its background, like a
        // failed image, and nothing throws into the window system or the host.
        scaledPixels = {};
        return;
    }
    backgroundBitmap = g.createImage(scaledPixels.data(), imageScale.width(), imageScale.height());
}

} // namespace Hardware
