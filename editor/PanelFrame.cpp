#include "editor/PanelFrame.h"

#include "editor/Presets.h"
#include "skin/MovingParts.h"

namespace {

using Hardware::MovingPart;
using Kind = Hardware::MovingPart::Kind;

// A dial's parts hold every pixel it draws for values in 0..1; for anything else (the controller
// never holds it) the whole panel is repainted.
bool drawnWithinItsParts(double value) { return value >= 0 && value <= 1; }

Repaint whole(const Hardware::DeviceScale& scale) { return {{{0, 0, scale.width(), scale.height()}}}; }

// Areas that meet are painted as one: a part that meets two of them would be drawn twice (a
// fader's handle near 0 reaches into its readout's area).
void add(std::vector<Hardware::PixelRect>& areas, Hardware::PixelRect area)
{
    for (auto other = areas.begin(); other != areas.end();)
        if (Hardware::meet(*other, area))
        {
            area = Hardware::unite(*other, area);
            areas.erase(other);
            other = areas.begin(); // the union may meet one passed already
        }
        else
            ++other;
    areas.push_back(area);
}

} // namespace

Repaint FrameTracker::needed(const PanelFrame& now, const Hardware::DeviceScale& scale) const
{
    if (!last || last->look != now.look)
        return whole(scale);

    std::vector<MovingPart> changed;
    for (int k = 0; k < Hardware::Layout::columnCount; ++k)
        if (!Mini::sameBits(last->values[k], now.values[k]))
        {
            if (!drawnWithinItsParts(last->values[k]) || !drawnWithinItsParts(now.values[k]))
                return whole(scale);
            changed.push_back({Kind::Control, k});
            changed.push_back({Kind::Readout, k});
        }
    for (int i = 0; i < static_cast<int>(Hardware::Layout::switchKeys.size()); ++i)
    {
        const Mini::ParamId id = Hardware::Layout::switchKeys[static_cast<std::size_t>(i)].id;
        if (Mini::position(id, last->values[id]) != Mini::position(id, now.values[id]))
            changed.push_back({Kind::SwitchKey, i});
    }
    if (Mini::isOn(last->values[Mini::Bypass]) != Mini::isOn(now.values[Mini::Bypass]))
        changed.push_back({Kind::Rocker});
    if (const int litBefore = Mini::findPreset(last->values), litNow = Mini::findPreset(now.values);
        litBefore != litNow)
        for (int lit : {litBefore, litNow})
            if (lit >= 0)
                changed.push_back({Kind::PresetKey, lit});
    if (!Mini::sameBits(last->meter, now.meter))
        changed.push_back({Kind::Needle});

    // Even all of them together cover less than a quarter of the panel: never more to draw and
    // show than the whole of it.
    Repaint repaint;
    for (const MovingPart& part : changed)
        add(repaint.areas, Hardware::area(part, now.look, scale));
    return repaint;
}
