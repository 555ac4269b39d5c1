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

// The pixels in both; empty when they do not meet.
inline PixelRect intersect(const PixelRect& a, const PixelRect& b)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

inline bool meet(const PixelRect& a, const PixelRect& b) { return !isEmpty(intersect(a, b)); }

inline bool contains(const PixelRect& outer, const PixelRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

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
