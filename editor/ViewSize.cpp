#include "editor/ViewSize.h"

#include "skin/DeviceScale.h"
#include "skin/Layout.h"

#include <algorithm>

namespace ViewSize {

namespace Layout = Hardware::Layout;

namespace {

// The device scale between the bounds at a content scale.
double bounded(double scale, double contentScale)
{
    const double widest = static_cast<double>(widestDevicePixels) / Layout::panelWidth;
    const double largest = std::min(Mini::largestEditorZoom * contentScale, widest);
    return std::clamp(scale, Mini::smallestEditorZoom * contentScale, largest);
}

} // namespace

double deviceScale(double contentScale, double zoom) { return bounded(contentScale * zoom, contentScale); }

double zoomToFit(int width, int height, double contentScale)
{
    // round(900 s) <= width and round(560 s) <= height for this s, since both are whole numbers.
    const double fit =
        std::min(static_cast<double>(width) / Layout::panelWidth, static_cast<double>(height) / Layout::panelHeight);
    return bounded(fit, contentScale) / contentScale;
}

double zoomForSize(int width, int height, double contentScale, double currentZoom)
{
    const Hardware::DeviceScale current(deviceScale(contentScale, currentZoom));
    return current.width() == width && current.height() == height ? currentZoom
                                                                  : zoomToFit(width, height, contentScale);
}

} // namespace ViewSize
