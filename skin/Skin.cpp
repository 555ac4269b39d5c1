#include "skin/Skin.h"

#include "skin/DrawingLibrary.h"

namespace Hardware {

Skin::Skin() : gdiplusToken(startDrawingLibrary()) {}

Skin::~Skin()
{
    backgroundBitmap.reset();
    if (gdiplusToken != 0)
        stopDrawingLibrary(gdiplusToken);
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

} // namespace Hardware
