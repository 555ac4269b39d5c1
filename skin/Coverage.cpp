/*
 * Fills 8-bit masks one row at a time, with coverage worked out from distances in double precision
 * and rounded to bytes only at the end. The ring routine splits a row into stretches known to be
 * solid or empty and takes a square root per pixel only for the edge pixels between them. The line
 * routine evaluates each pixel directly. No state is kept between calls, and the caller owns the
 * mask memory.
 */
#include "skin/Coverage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Hardware {

namespace {

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Half the chord of the circle of `radius` on a row dy away from its centre (given squared),
// or -1 when the row misses it.
double halfChord(double radius, double dySquared)
{
    const double q = radius * radius - dySquared;
    // A radius of 0 or less must be refused before the square root: squared, -0.5 would pass for a
    // circle of radius 0.5.
    return radius > 0 && q > 0 ? std::sqrt(q) : -1;
}

unsigned char toByte(double coverage) { return static_cast<unsigned char>(std::lround(coverage * 255)); }

// How much of a pixel's extent [centre - 0.5, centre + 0.5] lies within [from, to].
double overlap(double centre, double from, double to)
{
    return std::max(0.0, std::min(centre + 0.5, to) - std::max(centre - 0.5, from));
}

// Pixels whose coverage is known without a square root: solid (255) or inside the hole (0).
struct Run
{
    int first, last;
    unsigned char value;
};

} // namespace

void ringCoverage(const CoverageMask& mask, double cx, double cy, double innerRadius, double outerRadius)
{
    // Without this flag, an inner radius of 0 would still take half a pixel's coverage out of a
    // disc's centre.
    const bool hole = innerRadius > 0;
    const double centre = cx - mask.left; // mask column of the centre
    const auto firstAtLeast = [&](double dx) { return static_cast<int>(std::ceil(centre + dx)); };
    const auto lastAtMost = [&](double dx) { return static_cast<int>(std::floor(centre + dx)); };

    for (int j = 0; j < mask.height; ++j)
    {
        unsigned char* row = mask.rows + static_cast<std::ptrdiff_t>(j) * mask.stride;
        // The canvas reuses one scratch mask for many shapes, so old bytes must go; the early exit
        // and the hole run below rely on this zero.
        std::memset(row, 0, static_cast<std::size_t>(mask.width));
        const double dy = mask.top + j - cy;
        const double dySquared = dy * dy;
        const double reach = halfChord(outerRadius + 0.5, dySquared); // nothing at or beyond
        if (reach < 0)
            continue;
        const double solidTo = halfChord(outerRadius - 0.5, dySquared);
        // 0 here means that the solid band is unbroken across the row, either in a disc or above
        // or below the hole.
        const double solidFrom = std::max(hole ? halfChord(innerRadius + 0.5, dySquared) : -1, 0.0);
        const double holeTo = hole ? halfChord(innerRadius - 0.5, dySquared) : -1;

        // Runs go in from left to right, as the sweep below needs. With radii 5 and 10 on the
        // centre row, columns -9 to -6 and 6 to 9 are solid and -4 to 4 empty, leaving only -10,
        // -5, 5 and 10 to compute.
        Run runs[3];
        int count = 0;
        if (solidTo >= solidFrom && solidFrom == 0)
            runs[count++] = {firstAtLeast(-solidTo), lastAtMost(solidTo), 255};
        else
        {
            if (solidTo >= solidFrom)
                runs[count++] = {firstAtLeast(-solidTo), lastAtMost(-solidFrom), 255};
            if (holeTo >= 0)
                runs[count++] = {firstAtLeast(-holeTo), lastAtMost(holeTo), 0};
            if (solidTo >= solidFrom)
                runs[count++] = {firstAtLeast(solidFrom), lastAtMost(solidTo), 255};
        }

        const int first = std::max(lastAtMost(-reach) + 1, 0);
        const int last = std::min(firstAtLeast(reach) - 1, mask.width - 1);
        const auto compute = [&](int from, int to) {
            for (int i = std::max(from, first); i <= std::min(to, last); ++i)
            {
                const double dx = i - centre;
                const double d = std::sqrt(dx * dx + dySquared);
                double c = clamp01(outerRadius + 0.5 - d);
                // Stays at 0 or above only while the inner radius does not exceed the outer. Radii
                // 4.8 and 5.2 at d = 5 give 0.7 - 0.3 = 0.4.
                if (hole)
                    c -= clamp01(innerRadius + 0.5 - d);
                row[i] = toByte(c);
            }
        };
        int next = first;
        for (int r = 0; r < count; ++r)
        {
            compute(next, runs[r].first - 1);
            const int from = std::max(runs[r].first, first), to = std::min(runs[r].last, last);
            if (from <= to && runs[r].value != 0)
                std::fill(row + from, row + to + 1, runs[r].value);
            // A run may hold no pixel centre or lie outside the mask; the maximum keeps the sweep
            // from stepping back.
            next = std::max(next, runs[r].last + 1);
        }
        compute(next, last);
    }
}

void lineCoverage(const CoverageMask& mask, double x1, double y1, double x2, double y2, double width)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    // A zero-length line gets no direction, and its overlap along the length is 0, so the mask
    // comes out blank.
    const double ux = length > 0 ? (x2 - x1) / length : 0, uy = length > 0 ? (y2 - y1) / length : 0;
    const double half = width / 2;
    for (int j = 0; j < mask.height; ++j)
    {
        unsigned char* row = mask.rows + static_cast<std::ptrdiff_t>(j) * mask.stride;
        const double py = mask.top + j - y1;
        for (int i = 0; i < mask.width; ++i)
        {
            const double px = mask.left + i - x1;
            const double along = px * ux + py * uy;
            // The sign depends on the line's direction, which is harmless because the width range
            // is symmetric about 0.
            const double across = py * ux - px * uy;
            row[i] = toByte(overlap(along, 0, length) * overlap(across, -half, half));
        }
    }
}

} // namespace Hardware
