// What one frame of the panel shows, and the decision what to repaint: nothing while a frame
// would show the same, only the meter when nothing else moved, otherwise the whole panel.
#pragma once

#include "params/Mini.h"
#include "skin/Canvas.h"

#include <optional>

struct PanelFrame
{
    ParamValues values{}; // normalized, IDs 0..10
    double meter = 0;     // the control meter, ID 100
    int look = Mini::Original;
};

enum class Repaint
{
    None,
    Meter,
    Full
};

// The device pixels a repaint changes at `scale`: the whole panel, the meter's area, or none (empty).
Hardware::PixelRect changedArea(Repaint repaint, const Hardware::DeviceScale& scale);

class FrameTracker
{
public:
    // What must be drawn over the last frame painted to show `now`.
    Repaint needed(const PanelFrame& now) const;
    // The repaint timer: nothing during a drag, which repaints on every step by itself.
    Repaint onTimer(const PanelFrame& now, bool dragging) const { return dragging ? Repaint::None : needed(now); }

    void painted(const PanelFrame& shown) { last = shown; }
    // The picture is gone (a new window): the next paint draws everything.
    void forget() { last.reset(); }

private:
    std::optional<PanelFrame> last;
};
