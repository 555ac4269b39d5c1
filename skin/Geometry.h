// The small bits of geometry the widgets share: dial angles, the knob and fader value mappings,
// boxes and the two gradient directions the panel uses.
#pragma once

#include "skin/Canvas.h"

#include <cmath>

namespace Hardware {

constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;

// Dial angles are degrees clockwise from 12 o'clock. The sums run in double and only the
// result is narrowed to float for the canvas.
inline PointF dialPoint(double centreX, double centreY, double radius, double dialDegrees)
{
    const double a = dialDegrees * degreesToRadians;
    return {static_cast<float>(centreX + radius * std::sin(a)), static_cast<float>(centreY - radius * std::cos(a))};
}

// The knob's one value<->angle rule: 270 degrees from lower left (0) over the top to lower
// right (1). Not clamped, so a value outside 0..1 turns the pointer past the scale.
constexpr double knobSweepDegrees = 270.0;
constexpr double knobStartDegrees = -135.0;
constexpr double knobAngle(double value) { return knobSweepDegrees * value + knobStartDegrees; }

// The fader's handle line: `top` at value 1, 86 pixels lower at 0, worked in single precision.
constexpr float faderTravel = 86.0f;
constexpr float faderHandleY(float top, double value)
{
    return top + faderTravel - faderTravel * static_cast<float>(value);
}

// Text boxes: each edge truncated towards zero, as the integer box of DrawTextW.
constexpr TextBox textBox(float left, float top, float width, float height)
{
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
            static_cast<int>(top + height)};
}

constexpr RectF circleBox(float centreX, float centreY, float radius)
{
    return {centreX - radius, centreY - radius, 2 * radius, 2 * radius};
}

// Top to bottom over the rectangle's height, along its left edge.
constexpr Brush verticalGradient(const RectF& r, Argb top, Argb bottom)
{
    return linear({r.x, r.y}, top, {r.x, r.y + r.height}, bottom);
}

// Lit from the upper left: from the box's top left corner to 0.7 of its width to the right
// and its full height down. Knobs, screws, lamps and the meter pivot share it.
constexpr Brush diagonalGradient(const RectF& box, Argb from, Argb to)
{
    return linear({box.x, box.y}, from, {box.x + 0.7f * box.width, box.y + box.height}, to);
}

constexpr Argb withAlpha(Argb color, std::uint32_t alpha) { return (color & 0x00FFFFFFu) | (alpha << 24); }

constexpr Argb opaque(int red, int green, int blue)
{
    return 0xFF000000u | static_cast<Argb>(red) << 16 | static_cast<Argb>(green) << 8 | static_cast<Argb>(blue);
}

} // namespace Hardware
