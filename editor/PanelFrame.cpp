#include "editor/PanelFrame.h"

#include "skin/Layout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Bit for bit, so that a value that is not a number (a host may set one) still equals itself
// and does not repaint every tick.
bool same(double a, double b)
{
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

} // namespace

Repaint FrameTracker::needed(const PanelFrame& now) const
{
    if (!last || last->look != now.look)
        return Repaint::Full;
    for (int id = 0; id < paramCount; ++id)
        if (!same(last->values[id], now.values[id]))
            return Repaint::Full;
    return same(last->meter, now.meter) ? Repaint::None : Repaint::Meter;
}

Hardware::PixelRect changedArea(Repaint repaint, const Hardware::DeviceScale& scale)
{
    switch (repaint)
    {
    case Repaint::Full: return {0, 0, scale.width(), scale.height()};
    case Repaint::Meter: return Hardware::Layout::meterArea(scale);
    default: return {0, 0, 0, 0};
    }
}

Hardware::PixelRect unite(const Hardware::PixelRect& a, const Hardware::PixelRect& b)
{
    const auto empty = [](const Hardware::PixelRect& r) { return r.width <= 0 || r.height <= 0; };
    if (empty(a))
        return b;
    if (empty(b))
        return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}
