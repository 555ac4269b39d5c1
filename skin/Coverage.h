// Anti-aliased coverage of the panel's common shapes (discs, rings, short lines), worked out per
// pixel for the cairo canvas, which composites it in one call instead of cairo's one call per
// pixel row. Each edge is box-filtered over one pixel, so coverage adds up to the shape's area.
#pragma once

namespace Hardware {

// An 8-bit mask whose pixel (i, j) has its centre at (left + i, top + j) in panel coordinates
// (pixel centres on whole numbers, as GDI+ places them).
struct CoverageMask
{
    unsigned char* rows;
    int stride;
    int left, top, width, height;
};

// The ring between two radii about (cx, cy); an inner radius of 0 or less gives a disc. A
// pixel whose centre lies d from (cx, cy) is covered by clamp(outer + 0.5 - d) minus
// clamp(inner + 0.5 - d). Writes every pixel of the mask.
void ringCoverage(const CoverageMask& mask, double cx, double cy, double innerRadius, double outerRadius);

// A line from (x1, y1) to (x2, y2), `width` across, with flat ends: the product of the overlap
// of a pixel's extent with the line's width across it and with its length along it. Writes every
// pixel of the mask.
void lineCoverage(const CoverageMask& mask, double x1, double y1, double x2, double y2, double width);

} // namespace Hardware
