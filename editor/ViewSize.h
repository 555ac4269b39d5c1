// The editor's size: always the panel's 900:560 shape, at a device scale that is the host's
// content scale (the unit, 1 on a usual screen, 2 on a HiDPI one) times the user's zoom (how
// large they dragged the window). The zoom keeps the panel between half its size and four times
// it at the content scale, and never wider than widestDevicePixels.
#pragma once

namespace ViewSize {

// Content scales a host may set: 1 to 4, finite.
constexpr double smallestContentScale = 1.0;
constexpr double largestContentScale = 4.0;
constexpr bool acceptsContentScale(double factor)
{
    return factor >= smallestContentScale && factor <= largestContentScale;
}

// An editor never wider than this, whatever it is asked: 4 x 900 device pixels.
constexpr int widestDevicePixels = 3600;

// Device pixels per panel pixel for a content scale the view accepts and a zoom from the
// controller state (Mini::isEditorZoom), within the bounds above.
double deviceScale(double contentScale, double zoom);

// The zoom whose size is the largest of the panel's shape inside width x height device pixels,
// within one device pixel, brought within the bounds at `contentScale`. A size that is no size
// (not positive) gives the smallest zoom.
double zoomToFit(int width, int height, double contentScale);

// The zoom a window of width x height device pixels stands for: `currentZoom` while it still
// gives exactly that size (a host hands the view's own size back through onSize, and at a
// content scale such as 1.2 the fitted zoom would differ from it in the last bit), the fitted
// zoom otherwise.
double zoomForSize(int width, int height, double contentScale, double currentZoom);

} // namespace ViewSize
