// The rotary knob: a 270 degree scale, a knurled skirt and a machined cap with a pointer.
#include "skin/Geometry.h"
#include "skin/Palette.h"
#include "skin/PanelParts.h"
#include "skin/Skin.h"

#include <algorithm>

namespace Hardware {

namespace {

constexpr float scaleRadius = 43;
constexpr int tickCount = 21;
constexpr double tickStepDegrees = 13.5; // 270 / 20
constexpr int longTickEvery = 5;         // at -135, -67.5, 0, 67.5, 135

constexpr float skirtRadius = 36;
constexpr float bodyRadius = 33;
constexpr float capRadius = 28;
constexpr float knurlInner = 29, knurlOuter = 33;
constexpr int knurlLines = 48;
constexpr double knurlStepDegrees = 7.5;
constexpr double pointerInner = 12, pointerOuter = 25;
constexpr double shadowOffset = 1; // the pointer's shadow, to the lower right

// The raised parts (body, cap, rings) sit one pixel above the skirt and the pointer's centre.
constexpr float raise = 1;

struct KnobColours
{
    Argb bodyTop, capTop, capBottom, rings;
};
constexpr KnobColours brassKnob{0xFF696350, 0xFF635E4B, 0xFF1C1D17, 0x0AB1A16E};
constexpr KnobColours steelKnob{0xFF556367, 0xFF505F67, 0xFF161F24, 0x0CC3DAE1};

// Knurl line k, brightest towards the upper left.
Argb knurlShade(int k, Mini::Appearance look)
{
    const double c = std::cos(k * knurlStepDegrees * degreesToRadians + 0.65);
    const int s = static_cast<int>((c + 1) * 0.5 * 54 + 20);
    const auto channel = [](int v) { return std::clamp(v, 0, 255); };
    return look == Mini::Vintage ? opaque(channel(s + 10), channel(s + 6), channel(s - 3))
                                 : opaque(channel(s), channel(s + 7), channel(s + 9));
}

} // namespace

// Everything but the pointer: the scale, the shadow and the knob itself.
void drawKnobBody(Canvas& g, float cx, float cy, int appearance, Argb tickColor)
{
    const Mini::Appearance look = lookOf(appearance);
    const KnobColours& colours = look == Mini::Vintage ? brassKnob : steelKnob;

    g.drawArc(circleBox(cx, cy, scaleRadius), 135, 270, {withAlpha(tickColor, 0x4B), 0.7f});
    for (int i = 0; i < tickCount; ++i)
    {
        const bool isLong = i % longTickEvery == 0;
        const double angle = knobStartDegrees + tickStepDegrees * i;
        g.drawLine(dialPoint(cx, cy, isLong ? 39 : 41, angle), dialPoint(cx, cy, isLong ? 46 : 44, angle),
                   {tickColor, isLong ? 1.3f : 0.7f});
    }

    // Drop shadow: stacked translucent discs, darker towards the middle.
    for (int m = 43; m >= 34; --m)
        g.fillEllipse(circleBox(cx + 2, cy + 5, static_cast<float>(m)), solid(withAlpha(0, 8 + (43 - m))));

    const RectF skirt = circleBox(cx, cy, skirtRadius);
    g.fillEllipse(skirt, diagonalGradient(skirt, 0xFF626860, 0xFF060A09));
    g.drawEllipse(skirt, {0xFF0B0F0D, 1});

    const RectF body = circleBox(cx, cy - raise, bodyRadius);
    g.fillEllipse(body, diagonalGradient(body, colours.bodyTop, 0xFF0F1313));
    for (int k = 0; k < knurlLines; ++k)
    {
        const double angle = knurlStepDegrees * k;
        g.drawLine(dialPoint(cx, cy, knurlInner, angle), dialPoint(cx, cy, knurlOuter, angle),
                   {knurlShade(k, look), 1.5f});
    }

    const RectF cap = circleBox(cx, cy - raise, capRadius);
    g.fillEllipse(cap, diagonalGradient(cap, colours.capTop, colours.capBottom));
    g.drawEllipse(cap, {0x64969B8C, 0.65f});
    for (float r = 9; r <= 24; r += 3)
        g.drawEllipse(circleBox(cx, cy - raise, r), {colours.rings, 0.6f});
}

// The pointer with its shadow and glint, the only part a value turns.
void drawKnobPointer(Canvas& g, float cx, float cy, double value, Argb pointerColor)
{
    const double p = knobAngle(value);
    g.drawLine(dialPoint(cx + shadowOffset, cy + shadowOffset, pointerInner, p),
               dialPoint(cx + shadowOffset, cy + shadowOffset, pointerOuter, p), {0x91000000, 4});
    g.drawLine(dialPoint(cx, cy, pointerInner, p), dialPoint(cx, cy, pointerOuter, p), {pointerColor, 3.3f});
    g.drawLine(dialPoint(cx - 0.3, cy - 0.4, 13, p), dialPoint(cx - 0.3, cy - 0.4, 24, p), {0x96FFF4C6, 0.9f});
}

// At any angle the shadow's outer corners lie farthest out: 1.5 for its offset, plus the corner of
// a 4 pixel wide line 25 pixels long.
RectF knobPointerBounds(float cx, float cy) { return circleBox(cx, cy, 27); }

void Skin::knob(Canvas& g, float cx, float cy, double value, int appearance, Argb tickColor, Argb pointerColor)
{
    drawKnobBody(g, cx, cy, appearance, tickColor);
    drawKnobPointer(g, cx, cy, value, pointerColor);
}

} // namespace Hardware
