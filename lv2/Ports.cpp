/*
 * Converts port values both ways, inverting Bypass here and passing other ids to Mini's
 * conversions.
 */
#include "lv2/Ports.h"

namespace lv2port {

double normalized(std::uint32_t id, float plainValue)
{
    // NaN fails the <= test below, so it yields 0.0, as 1.0f does.
    if (id == Mini::Bypass)
        return plainValue <= 0.0f ? 1.0 : 0.0;
    return Mini::toNormalized(id, static_cast<double>(plainValue));
}

float plain(std::uint32_t id, double normalizedValue)
{
    if (id == Mini::Bypass)
        return Mini::isOn(normalizedValue) ? 0.0f : 1.0f;
    return static_cast<float>(Mini::toPlain(id, normalizedValue));
}

} // namespace lv2port
