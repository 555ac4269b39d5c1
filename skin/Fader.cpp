// The vertical slide fader of the SILVER look: a scale either side of a dark slot and a bevelled
// handle whose index line marks the value.
#include "skin/Geometry.h"
#include "skin/PanelParts.h"
#include "skin/Skin.h"

namespace Hardware {

namespace {

constexpr int scaleRows = 11;
constexpr int longRowEvery = 5; // top, middle and bottom: level with the handle at 1, 0.5, 0
constexpr float scaleGap = 19;  // from the slot's centre line
constexpr int gripLines = 5;
constexpr int shadowLayers = 6;

void horizontal(Canvas& g, float y, float x1, float x2, const Pen& pen) { g.drawLine({x1, y}, {x2, y}, pen); }

void vertical(Canvas& g, float x, float y1, float y2, const Pen& pen) { g.drawLine({x, y1}, {x, y2}, pen); }

} // namespace

// The back plate, the scale and the slot.
void drawFaderSlot(Canvas& g, float cx, float top, Argb tickColor)
{
    fillVertical(g, {cx - 34, top - 11, 68, 110}, 0x50B4BFC5, 0x5AECF1F3);
    for (int i = 0; i < scaleRows; ++i)
    {
        const bool isLong = i % longRowEvery == 0;
        const float y = top + faderTravel * static_cast<float>(i) / (scaleRows - 1); // 8.6 apart
        const float length = isLong ? 11.0f : 5.0f;
        const Pen pen{tickColor, isLong ? 1.0f : 0.6f};
        horizontal(g, y, cx - scaleGap - length, cx - scaleGap, pen);
        horizontal(g, y, cx + scaleGap, cx + scaleGap + length, pen);
    }

    vertical(g, cx - 4, top - 5, top + 91, {0xFF68747B, 1.5f});
    vertical(g, cx + 5, top - 5, top + 91, {0xFFF3F8FA, 1.3f});
    g.fillRectangle({cx - 3, top - 5, 7, 96}, solid(0xFF0C151A));
    vertical(g, cx - 2, top - 4, top + 90, {0xFF03080D, 1});
}

// The handle with its shadow, at the value.
void drawFaderHandle(Canvas& g, float cx, float top, double value, Argb accentColor)
{
    const float h = faderHandleY(top, value);
    for (int n = shadowLayers - 1; n >= 0; --n)
    {
        const float grow = static_cast<float>(n);
        g.fillRectangle({cx - 19 - 0.7f * grow, h - 5 - 0.4f * grow, 40 + 1.4f * grow, 22 + 0.8f * grow},
                        solid(0x0C000000));
    }
    fillVertical(g, {cx - 19, h - 12, 38, 26}, 0xFF1B252C, 0xFF687A85);
    fillVertical(g, {cx - 18, h - 12, 36, 22}, 0xFFFCFDFA, 0xFF718490);
    fillVertical(g, {cx - 17, h - 10, 34, 8}, 0xFFF8F9F4, 0xFFBFCCD4);
    fillVertical(g, {cx - 17, h, 34, 9}, 0xFFA1B3BE, 0xFFEDF3F6);
    for (int i = 0; i < gripLines; ++i)
        horizontal(g, h - 6 + 3.0f * static_cast<float>(i), cx - 15, cx + 15, {0x504F6472, 0.7f});
    horizontal(g, h - 1, cx - 17, cx + 17, {0xFF101F28, 3.4f});
    horizontal(g, h - 1, cx - 16, cx + 16, {accentColor, 1.7f});
    horizontal(g, h - 12, cx - 18, cx + 17, {0xFFFFFFFF, 1}); // one short of the face's right edge
    horizontal(g, h + 10, cx - 18, cx + 18, {0xFF516674, 1});
}

// From the top highlight at value 1 (half a pixel above the handle's top, 12 above its line) to
// the widest shadow layer at value 0 (19 below the line), which also reaches furthest sideways.
RectF faderHandleBounds(float cx, float top) { return {cx - 22.5f, top - 12.5f, 47, faderTravel + 31.5f}; }

void Skin::fader(Canvas& g, float cx, float top, double value, Argb tickColor, Argb accentColor)
{
    drawFaderSlot(g, cx, top, tickColor);
    drawFaderHandle(g, cx, top, value, accentColor);
}

} // namespace Hardware
