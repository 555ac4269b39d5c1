// Positions and boxes of the panel's drawing, in panel pixels unless a name says otherwise.
#pragma once

#include <algorithm>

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

inline bool isEmpty(const PixelRect& r) { return r.width <= 0 || r.height <= 0; }

// The smallest rectangle holding both; an empty one adds nothing.
inline PixelRect unite(const PixelRect& a, const PixelRect& b)
{
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

} // namespace Hardware
