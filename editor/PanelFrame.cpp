#include "editor/PanelFrame.h"

#include "skin/Layout.h"

Repaint FrameTracker::needed(const PanelFrame& now) const
{
    if (!last || last->look != now.look)
        return Repaint::Full;
    for (int id = 0; id < paramCount; ++id)
        if (!Mini::sameBits(last->values[id], now.values[id]))
            return Repaint::Full;
    return Mini::sameBits(last->meter, now.meter) ? Repaint::None : Repaint::Meter;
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
