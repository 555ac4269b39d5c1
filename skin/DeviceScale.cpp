#include "skin/DeviceScale.h"

#include "skin/Layout.h"

#include <algorithm>
#include <cmath>

namespace Hardware {

int DeviceScale::width() const { return length(Layout::panelWidth); }
int DeviceScale::height() const { return length(Layout::panelHeight); }

int DeviceScale::length(int panelPixels) const { return static_cast<int>(std::lround(panelPixels * s)); }

int DeviceScale::toPanel(int devicePixel) const { return static_cast<int>(std::floor((devicePixel + 0.5) / s)); }

PixelRect DeviceScale::covering(const RectF& bounds) const
{
    const auto start = [this](double panel) { return static_cast<int>(std::floor(panel * s)) - 1; };
    const auto end = [this](double panel) { return static_cast<int>(std::ceil((panel + 0.5) * s)) + 1; };
    const int left = std::max(start(bounds.x), 0), top = std::max(start(bounds.y), 0);
    const int right = std::min(end(static_cast<double>(bounds.x) + bounds.width), width());
    const int bottom = std::min(end(static_cast<double>(bounds.y) + bounds.height), height());
    return {left, top, right - left, bottom - top};
}

std::vector<std::uint32_t> DeviceScale::nearestNeighbour(const std::uint32_t* panelPixels, int panelWidth,
                                                         int panelHeight) const
{
    const int w = length(panelWidth), h = length(panelHeight);
    // A device size rounded up past the panel's last pixel repeats that pixel.
    std::vector<int> columns(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[static_cast<std::size_t>(x)] = std::min(toPanel(x), panelWidth - 1);
    std::vector<std::uint32_t> device(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::uint32_t* out = device.data();
    for (int y = 0; y < h; ++y)
    {
        const std::uint32_t* row = panelPixels + static_cast<std::size_t>(std::min(toPanel(y), panelHeight - 1)) *
                                                     static_cast<std::size_t>(panelWidth);
        for (int column : columns)
            *out++ = row[column];
    }
    return device;
}

} // namespace Hardware
