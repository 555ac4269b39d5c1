// Pieces of drawing that the panel and its widgets share.
#pragma once

#include "skin/Canvas.h"
#include "skin/Geometry.h"
#include "skin/Palette.h"

namespace Hardware {

// The widgets of the panel in two layers each: what no value moves, drawn once per look into the
// static layer, and what the value draws over it. Each `...Bounds` holds every pixel the moving
// layer may touch, for values in 0..1, in panel coordinates.

void drawKnobBody(Canvas& g, float cx, float cy, int appearance, Argb tickColor);
void drawKnobPointer(Canvas& g, float cx, float cy, double value, Argb pointerColor);
RectF knobPointerBounds(float cx, float cy);

void drawFaderSlot(Canvas& g, float cx, float top, Argb tickColor);
void drawFaderHandle(Canvas& g, float cx, float top, double value, Argb accentColor);
RectF faderHandleBounds(float cx, float top);

void drawKeyBody(Canvas& g, float left, float top, float width, int appearance);
void drawKeyFace(Canvas& g, float left, float top, float width, const wchar_t* label, bool lit, int appearance);
RectF keyFaceBounds(float left, float top, float width);

void drawRockerHousing(Canvas& g, Argb labelColor);
void drawRockerSwitch(Canvas& g, bool on, int appearance, Argb labelColor);
RectF rockerSwitchBounds();

// A column's readout window with the value's text.
RectF readoutBounds(int k);

// The swinging-needle meter of the sweep; `meter` is clamped to 0..1 here.
void drawMeterFace(Canvas& g);
void drawMeterNeedle(Canvas& g, double meter);
RectF meterNeedleBounds();

// One screw head centred at (cx, cy), steel or brass by the palette.
void drawScrew(Canvas& g, float cx, float cy, const Palette& palette);

// A solid line; the panel's rules and dividers are one pixel wide.
inline void drawRule(Canvas& g, PointF from, PointF to, Argb color, float width = 1)
{
    g.drawLine(from, to, {color, width});
}

// A rectangle shaded from its top edge to its bottom edge.
inline void fillVertical(Canvas& g, const RectF& r, Argb top, Argb bottom)
{
    g.fillRectangle(r, verticalGradient(r, top, bottom));
}
inline void fillVertical(Canvas& g, const RectF& r, const Gradient& shade)
{
    fillVertical(g, r, shade.top, shade.bottom);
}

} // namespace Hardware
