// What one frame of the panel shows, and the decision what to repaint: nothing while a frame
// would show the same; the moving parts whose inputs changed (a dial's knob or fader and its
// readout, a switch key's label, the rocker, the lit preset key, the meter's needle); or the whole
// panel for a new look or a first frame.
#pragma once

#include "params/Mini.h"
#include "skin/DeviceScale.h"

#include <optional>
#include <vector>

struct PanelFrame
{
    ParamValues values{}; // normalized, IDs 0..10
    double meter = 0;     // the control meter, ID 100
    int look = Mini::Original;
};

// The device pixels a repaint changes: rectangles, apart from each other, holding every pixel
// that differs from the last frame painted; none when nothing does.
struct Repaint
{
    std::vector<Hardware::PixelRect> areas;
    bool none() const { return areas.empty(); }
};

class FrameTracker
{
public:
    // What must be drawn over the last frame painted to show `now` at `scale`.
    Repaint needed(const PanelFrame& now, const Hardware::DeviceScale& scale) const;
    // The repaint timer: nothing during a drag, which repaints on every step by itself.
    Repaint onTimer(const PanelFrame& now, bool dragging, const Hardware::DeviceScale& scale) const
    {
        return dragging ? Repaint{} : needed(now, scale);
    }

    void painted(const PanelFrame& shown) { last = shown; }
    // The picture is gone (a new window, a new size): the next paint draws everything.
    void forget() { last.reset(); }

private:
    std::optional<PanelFrame> last;
};
