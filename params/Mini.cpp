#include "params/Mini.h"

#include <cmath>

namespace Mini {

double clamp01(double v)
{
    if (!std::isfinite(v) || v < 0.0)
        return 0.0;
    return v > 1.0 ? 1.0 : v;
}

double quantize(std::uint32_t id, double v)
{
    const int n = specs[id].steps;
    if (n == 0)
        return v;
    return std::round(v * n) / n;
}

double cleaned(std::uint32_t id, double v) { return quantize(id, clamp01(v)); }

double toPlain(std::uint32_t id, double v)
{
    const double c = clamp01(v);
    const ParamSpec& s = specs[id];
    if (s.curve.kind == Curve::Logarithmic)
        return s.minValue * std::pow(s.curve.ratio, c);
    return (s.maxValue - s.minValue) * c + s.minValue;
}

double toNormalized(std::uint32_t id, double plain)
{
    const ParamSpec& s = specs[id];
    if (s.curve.kind == Curve::Logarithmic)
    {
        // fmax passes the floor for NaN too, which then reads as the minimum.
        const double logRatio = std::log(std::fmax(plain, s.minValue) / s.minValue);
        return clamp01(logRatio / s.curve.lnRatio);
    }
    return clamp01((plain - s.minValue) / (s.maxValue - s.minValue));
}

bool isOn(double v) { return v >= switchThreshold; }

int position(std::uint32_t id, double v)
{
    const int steps = specs[id].steps;
    if (steps == 1)
        return isOn(v) ? 1 : 0;
    return static_cast<int>(std::round(steps * clamp01(v)));
}

const char* positionName(std::uint32_t id, double v)
{
    return specs[id].positions[static_cast<std::size_t>(position(id, v))];
}

} // namespace Mini
