// Where the controls sit on the 900 x 560 panel. The painter places them from here, and the
// editor's mouse regions, which lie over them, read the same numbers.
#pragma once

#include "params/Mini.h"
#include "skin/Coordinates.h"

#include <array>

namespace Hardware::Layout {

constexpr int panelWidth = 900;
constexpr int panelHeight = 560;

// Push keys: every key face is this high; its frame and shadow reach a few pixels further.
constexpr int keyHeight = 29;

// Look selector: key i shows look i.
constexpr int selectorLeft = 600;
constexpr int selectorPitch = 88;
constexpr int selectorTop = 44;
constexpr int selectorKeyWidth = 82;
constexpr int selectorKeyLeft(int look) { return selectorLeft + selectorPitch * look; }

// Preset keys: key j recalls Mini::presets[j].
constexpr int presetLeft = 40;
constexpr int presetPitch = 164;
constexpr int presetTop = 128;
constexpr int presetKeyWidth = 156;
constexpr int presetKeyCount = 5;
constexpr int presetKeyLeft(int preset) { return presetLeft + presetPitch * preset; }

// Control columns: column k shows parameter k (Rate .. Output): a caption over a legend, the knob
// or fader, and the digital readout of the value in a window below it.
constexpr int columnCount = continuousParamCount;
constexpr int columnLeft0 = 40;
constexpr int columnPitch = 116;
constexpr int columnWidth = 104;
constexpr int columnLeft(int k) { return columnLeft0 + columnPitch * k; }
constexpr int captionTop = 195;    // top of the caption's box; its shadow lies one row lower
constexpr int controlOffsetX = 52; // knob centre and fader slot, from the column's left edge
constexpr int knobCentreY = 279;
constexpr int faderTop = 240; // top end of the fader travel (SILVER)
constexpr int readoutInset = 5, readoutWidth = 94;
constexpr int readoutTop = 342, readoutHeight = 25;
constexpr int readoutBottom = readoutTop + readoutHeight; // the window's lower edge line
constexpr RectF readoutWindow(int k)
{
    return {static_cast<float>(columnLeft(k) + readoutInset), readoutTop, readoutWidth, readoutHeight};
}

// Switch row: one key per stepped parameter, each labelled with its current position.
struct SwitchKey
{
    Mini::ParamId id;
    int left;
    int width;
};
constexpr int switchTop = 399;
constexpr SwitchKey modeKey{Mini::Mode, 40, 150};
constexpr SwitchKey waveformKey{Mini::Waveform, 212, 180};
constexpr SwitchKey rangeKey{Mini::Range, 412, 108};
constexpr std::array<SwitchKey, 3> switchKeys{{modeKey, waveformKey, rangeKey}};

// Bypass rocker: its caption spans the rocker's whole width, lamp and state word included; the
// switch sits in a housing at the left.
constexpr int rockerLeft = 706;
constexpr int rockerRight = 851;
constexpr int rockerHousingTop = 395, rockerHousingHeight = 36;
constexpr RectF rockerHousing{720, rockerHousingTop, 59, rockerHousingHeight};

// Control meter: a face in an opaque bezel, the needle swinging over it.
constexpr RectF meterBezel{562, 387, 125, 105};

} // namespace Hardware::Layout
