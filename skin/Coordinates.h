// Positions and boxes of the panel's drawing, in panel pixels unless a name says otherwise.
#pragma once

namespace Hardware {

struct PointF
{
    float x, y;
};

struct RectF
{
    float x, y, width, height;
};

// Text boxes are whole pixels, right and bottom exclusive, as GDI's DrawTextW takes them.
struct TextBox
{
    int left, top, right, bottom;
};

// Whole pixels: the rectangle from (x, y), width by height.
struct PixelRect
{
    int x, y, width, height;
};

} // namespace Hardware
