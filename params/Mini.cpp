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

double toPlain(std::uint32_t id, double v)
{
    const double c = clamp01(v);
    const ParamSpec& s = specs[id];
    if (id == Rate || id == Centre)
        return s.minValue * std::pow(id == Rate ? rateRatio : centreRatio, c);
    return (s.maxValue - s.minValue) * c + s.minValue;
}

double toNormalized(std::uint32_t id, double plain)
{
    const ParamSpec& s = specs[id];
    if (id == Rate || id == Centre)
    {
        // fmax passes the floor for NaN too, which then reads as the minimum.
        const double logRatio = std::log(std::fmax(plain, s.minValue) / s.minValue);
        return clamp01(logRatio / (id == Rate ? lnRateRatio : lnCentreRatio));
    }
    return clamp01((plain - s.minValue) / (s.maxValue - s.minValue));
}

bool isOn(double v) { return v >= switchThreshold; }

int waveIndex(double v) { return static_cast<int>(std::round(2.0 * clamp01(v))); }

int position(std::uint32_t id, double v) { return id == Waveform ? waveIndex(v) : (isOn(v) ? 1 : 0); }

} // namespace Mini
