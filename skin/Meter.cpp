// The control meter and the screw heads.
#include "skin/Geometry.h"
#include "skin/Layout.h"
#include "skin/PanelParts.h"
#include "skin/Skin.h"

namespace Hardware {

namespace {

// Scale: a 124 degree arc about (625, 454), 62 degrees either side of 12 o'clock.
constexpr float scaleCentreX = 625, scaleCentreY = 454;
constexpr float scaleRadius = 47;
constexpr double halfSweepDegrees = 62;
constexpr int tickCount = 9;
constexpr double tickStepDegrees = 2 * halfSweepDegrees / (tickCount - 1); // 15.5
constexpr double tickInnerRadius = 42;
// The needle turns about a pivot one pixel below the scale's centre.
constexpr float pivotX = scaleCentreX, pivotY = scaleCentreY + 1;
constexpr double needleLength = 44;
constexpr float needleWidth = 1.5f;
constexpr RectF pivotCap = circleBox(pivotX, pivotY, 4);
// The arc's start, in canvas angles (clockwise from +x): 12 o'clock is 270.
constexpr float arcStartDegrees = static_cast<float>(270 - halfSweepDegrees);

// Below 0 (or NaN) rests at 0, above 1 (+inf included) at 1.
double clampMeter(double m) { return m > 1 ? 1 : m >= 0 ? m : 0; }

} // namespace

// The bezel, the face with its scale, and the caption.
void drawMeterFace(Canvas& g)
{
    fillVertical(g, Layout::meterBezel, 0xFF081315, 0xFF4F5B56);
    fillVertical(g, {566, 391, 117, 94}, 0xFFE2D6AC, 0xFFA89F7E); // face
    g.drawArc(circleBox(scaleCentreX, scaleCentreY, scaleRadius), arcStartDegrees,
              static_cast<float>(2 * halfSweepDegrees), {0xFF41422F, 1});
    for (int i = 0; i < tickCount; ++i)
    {
        const double a = -halfSweepDegrees + tickStepDegrees * i;
        g.drawLine(dialPoint(scaleCentreX, scaleCentreY, tickInnerRadius, a),
                   dialPoint(scaleCentreX, scaleCentreY, scaleRadius, a), {0xFF4C4932, 0.8f});
    }
    Skin::text(g, L"CONTROL", 578, 462, 92, 17, 8, 0xFF40422F, true, true, L"Arial");
}

// The needle and the cap over its pivot.
void drawMeterNeedle(Canvas& g, double meter)
{
    const double theta = 2 * halfSweepDegrees * clampMeter(meter) - halfSweepDegrees;
    g.drawLine({pivotX, pivotY}, dialPoint(pivotX, pivotY, needleLength, theta), {0xFF88341B, needleWidth});
    g.fillEllipse(pivotCap, diagonalGradient(pivotCap, 0xFF55593F, 0xFF152522));
}

// The needle, its 1.5 wide ends included, reaches 44.75 from the pivot at most (taken here on
// either side as well as above); the cap reaches 4 below the pivot.
RectF meterNeedleBounds()
{
    const float reach = static_cast<float>(needleLength) + needleWidth / 2;
    return {pivotX - reach, pivotY - reach, 2 * reach, reach + pivotCap.y + pivotCap.height - pivotY};
}

void drawScrew(Canvas& g, float cx, float cy, const Palette& palette)
{
    for (int n = 7; n >= 5; --n)
        g.fillEllipse(circleBox(cx, cy + 1, static_cast<float>(n)), solid(0x14000000)); // soft, one pixel low
    const RectF head = circleBox(cx, cy, 4.5f);
    g.fillEllipse(head, diagonalGradient(head, palette.screwHead.top, palette.screwHead.bottom));
    g.drawEllipse(head, {0xFF181D1B, 0.6f});
    g.drawLine({cx - 2.8f, cy + 1.5f}, {cx + 2.8f, cy - 1.5f}, {0xFF101514, 1.4f});
    g.drawLine({cx - 2.3f, cy + 2.2f}, {cx + 2.8f, cy - 0.6f}, {0xFFECEBD5, 0.55f});
}

} // namespace Hardware
