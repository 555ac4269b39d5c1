#include "skin/Skin.h"

#include "skin/DrawingLibrary.h"

#include <new>

namespace Hardware {

Skin::Skin() : drawingLibraryToken(startDrawingLibrary()) {}

Skin::~Skin()
{
    layer.reset();
    backgroundBitmap.reset();
    if (drawingLibraryToken != 0)
        stopDrawingLibrary(drawingLibraryToken);
}

void Skin::background(int appearance)
{
    if (appearance == cachedAppearance)
        return;
    backgroundBitmap.reset(); // it reads the pixels about to be rewritten
    layer.reset();
    renderBackground(appearance);
    bitmapDue = true;
    layerDue = true;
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

const Layer* Skin::staticLayer(Canvas& g)
{
    if (!layerDue && g.scale() == layerScale)
        return layer.get();
    layerDue = false;
    layerScale = g.scale();
    layer = g.createLayer();
    if (layer)
    {
        paintStatic(layer->canvas(), cachedAppearance);
        ++layersDrawn;
        // The layer holds the background from here on: its image, up to 32 MB at scale 4, goes
        // until it is wanted again.
        backgroundBitmap.reset();
        scaledPixels = {};
        bitmapDue = true;
    }
    return layer.get();
}

} // namespace Hardware
