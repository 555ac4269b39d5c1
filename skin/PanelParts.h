// Pieces of drawing that the panel and its widgets share.
#pragma once

#include "skin/Canvas.h"
#include "skin/Geometry.h"
#include "skin/Palette.h"

namespace Hardware {

// The swinging-needle meter of the sweep; `meter` is clamped to 0..1 here.
void drawControlMeter(Canvas& g, double meter);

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
