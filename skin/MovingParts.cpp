/*
 * Turns a moving part into the device pixels it may touch, which Skin::paint tests against a
 * partial repaint's area to decide whether to draw the part.
 */
#include "skin/MovingParts.h"

#include "skin/Palette.h"
#include "skin/PanelParts.h"

namespace Hardware {

namespace {

// In panel coordinates. Positions must match those drawMovingPart draws at, or a partial repaint
// could skip a part that reaches into its area.
RectF bounds(const MovingPart& part, int appearance)
{
    const int i = part.index;
    switch (part.kind)
    {
    case MovingPart::Kind::PresetKey:
        return keyFaceBounds(static_cast<float>(Layout::presetKeyLeft(i)), Layout::presetTop, Layout::presetKeyWidth);
    case MovingPart::Kind::Control:
    {
        // Column 6 gives 40 + 116 * 6 + 52 = 788. Only for this kind does the look choose the
        // bounds.
        const auto cx = static_cast<float>(Layout::columnLeft(i) + Layout::controlOffsetX);
        return hasFaders(appearance) ? faderHandleBounds(cx, Layout::faderTop)
                                     : knobPointerBounds(cx, Layout::knobCentreY);
    }
    case MovingPart::Kind::Readout: return readoutBounds(i);
    case MovingPart::Kind::SwitchKey:
    {
        // The index is not range-checked; it must be 0..2.
        const Layout::SwitchKey& key = Layout::switchKeys[static_cast<std::size_t>(i)];
        return keyFaceBounds(static_cast<float>(key.left), Layout::switchTop, static_cast<float>(key.width));
    }
    case MovingPart::Kind::Rocker: return rockerSwitchBounds();
    case MovingPart::Kind::Needle: return meterNeedleBounds();
    }
    // Reached only if kind holds none of the enumerators, as each case returns.
    return {};
}

} // namespace

PixelRect area(const MovingPart& part, int appearance, const DeviceScale& scale)
{
    return scale.covering(bounds(part, appearance));
}

} // namespace Hardware
