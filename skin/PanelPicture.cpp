// What a panel picture does the same on every platform: a frame is drawing on its canvas. The
// surface, the canvas over it and the pixels are the platform's (PanelPictureCairo.cpp,
// PanelPictureGdiplus.cpp), and so are the constructor and destructor that make and free it.
#include "skin/PanelPicture.h"

void PanelPicture::paint(Hardware::Skin& skin, int appearance, const ParamValues& values, double meter,
                         const Hardware::PresetKeys& presetKeys)
{
    draw([&](Hardware::Canvas& g) { skin.paint(g, appearance, values, meter, presetKeys); });
}

void PanelPicture::paint(Hardware::Skin& skin, int appearance, const ParamValues& values, double meter,
                         const Hardware::PresetKeys& presetKeys, const Hardware::PixelRect& area)
{
    draw([&](Hardware::Canvas& g) { skin.paint(g, appearance, values, meter, presetKeys, area); });
}
