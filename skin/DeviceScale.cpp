/*
 * Turns panel lengths, positions and pictures into device pixels and back, all from the one factor
 * s. Both resamplers size their output with length(), so a picture of the panel's size comes out
 * exactly width() by height(). They treat the axes separately: a table per axis is worked out
 * first, then combined for each pixel. Nothing here changes s, and pictures are read row by row
 * without gaps.
 */
#include "skin/DeviceScale.h"

#include "skin/Layout.h"

#include <algorithm>
#include <cmath>

namespace Hardware {

int DeviceScale::width() const { return length(Layout::panelWidth); }
int DeviceScale::height() const { return length(Layout::panelHeight); }

// Halves round away from zero: 3 panel pixels at s = 0.5 give 1.5, so 2.
int DeviceScale::length(int panelPixels) const { return static_cast<int>(std::lround(panelPixels * s)); }

// Floor, not a plain cast, keeps positions before the panel negative: at s = 1.5, device pixel -1
// gives -0.33 and so -1, where a cast would give 0.
int DeviceScale::toPanel(int devicePixel) const { return static_cast<int>(std::floor((devicePixel + 0.5) / s)); }

PixelRect DeviceScale::covering(const RectF& bounds) const
{
    const auto start = [this](double panel) { return static_cast<int>(std::floor(panel * s)) - 1; };
    // The half pixel allows for shape edges, the extra 1 for anti-aliasing. At s = 2, x = 10 and
    // width = 5 span device pixels 19 up to, but not including, 32.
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
    // With 3 panel pixels at s = 0.5, w is 2 and toPanel(1) is 3, one past the end, so it is held
    // at 2.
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

namespace {

// The panel pixels device pixel d covers along one axis, [d / s, (d + 1) / s), each with the
// share of the device pixel it takes; the shares add up to 1.
struct Cover
{
    int first;
    // shares[i] belongs to panel pixel first + i.
    std::vector<double> shares;
};

std::vector<Cover> covers(int deviceLength, int panelLength, double s)
{
    std::vector<Cover> all(static_cast<std::size_t>(deviceLength));
    for (int d = 0; d < deviceLength; ++d)
    {
        const double from = d / s, to = std::min((d + 1) / s, static_cast<double>(panelLength));
        Cover& c = all[static_cast<std::size_t>(d)];
        c.first = std::min(static_cast<int>(std::floor(from)), panelLength - 1);
        // The second condition gives every Cover at least one share, even for an empty span.
        for (int p = c.first; p < to || p == c.first; ++p)
            c.shares.push_back(std::max(0.0, std::min(to, p + 1.0) - std::max(from, static_cast<double>(p))));
        double total = 0;
        for (double share : c.shares)
            total += share;
        // Raw overlaps add up to about 1 / s, which would brighten the picture. At s = 0.75, pixel
        // 0 overlaps 1 and 0.333, which become 0.75 and 0.25.
        for (double& share : c.shares)
            share = total > 0 ? share / total : 1.0 / static_cast<double>(c.shares.size());
    }
    return all;
}

} // namespace

std::vector<std::uint32_t> DeviceScale::averaged(const std::uint32_t* panelPixels, int panelWidth,
                                                 int panelHeight) const
{
    const int w = length(panelWidth), h = length(panelHeight);
    const std::vector<Cover> columns = covers(w, panelWidth, s), rows = covers(h, panelHeight, s);
    std::vector<std::uint32_t> device(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::uint32_t* out = device.data();
    for (const Cover& row : rows)
        for (const Cover& column : columns)
        {
            double sum[4] = {};
            for (std::size_t j = 0; j < row.shares.size(); ++j)
            {
                const std::uint32_t* line =
                    panelPixels + static_cast<std::size_t>(row.first + static_cast<int>(j)) * panelWidth;
                for (std::size_t i = 0; i < column.shares.size(); ++i)
                {
                    const std::uint32_t p = line[column.first + static_cast<int>(i)];
                    // Both axes' shares add up to 1, so their products do too.
                    const double weight = row.shares[j] * column.shares[i];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += weight * ((p >> (8 * c)) & 0xFF);
                }
            }
            // Channels return to the byte they came from, so their order doesn't matter; the cap
            // stops one spilling into the next.
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= static_cast<std::uint32_t>(std::lround(std::min(sum[c], 255.0))) << (8 * c);
            *out++ = pixel;
        }
    return device;
}

} // namespace Hardware
