// The mouse regions of the panel, bounds inclusive, in panel pixels. Every edge is derived from
// where the painter draws (skin/Layout.h), so the regions follow the drawn controls; the offsets
// here are the editor's own, reaching past the drawn faces onto their frames and shadows.
#pragma once

#include "params/Mini.h"
#include "skin/Layout.h"

namespace HitRegions {

namespace Layout = Hardware::Layout;

struct Span
{
    int first;
    int last;
    constexpr bool contains(int v) const { return v >= first && v <= last; }
};

// Look selector and preset keys: continuous, the gap after each key belongs to it. The selector's
// rows reach one row further below its faces than the other keys' rows do.
constexpr Span selectorRows{Layout::selectorTop, Layout::selectorTop + Layout::keyHeight + 1};
constexpr Span selectorColumns{Layout::selectorKeyLeft(0), Layout::selectorKeyLeft(3) - 1};
constexpr int lookAt(int x) { return (x - Layout::selectorLeft) / Layout::selectorPitch; }

constexpr Span presetRows{Layout::presetTop, Layout::presetTop + Layout::keyHeight};
constexpr Span presetColumns{Layout::presetKeyLeft(0), Layout::presetKeyLeft(5) - 1};
constexpr int presetAt(int x) { return (x - Layout::presetLeft) / Layout::presetPitch; }

// The rocker over its caption's width, from the top of the bezel (one row inside the housing) to
// two rows below the housing.
constexpr Span bypassColumns{Layout::rockerLeft, Layout::rockerRight};
constexpr Span bypassRows{Layout::rockerHousingTop + 1, Layout::rockerHousingTop + Layout::rockerHousingHeight + 2};

constexpr Span switchRows{Layout::switchTop, Layout::switchTop + Layout::keyHeight};
constexpr Span switchColumns(const Layout::SwitchKey& key) { return {key.left, key.left + key.width - 1}; }

// Control columns: from the middle of the caption to two rows below the readout window.
constexpr Span columnRows{Layout::captionTop + 8, Layout::readoutBottom + 2};
constexpr Span columnSpan(int k) { return {Layout::columnLeft(k), Layout::columnLeft(k) + Layout::columnWidth - 1}; }

// The column (= parameter ID) under (x, y), or -1.
constexpr int columnAt(int x, int y)
{
    if (!columnRows.contains(y))
        return -1;
    for (int k = 0; k < Layout::columnCount; ++k)
        if (columnSpan(k).contains(x))
            return k;
    return -1;
}

// The parameter of the control under (x, y), or -1: a column, a switch key or the rocker. The look
// selector and the preset keys stand for no one parameter. The rocker's rows reach into the
// switch row's, beside its keys.
constexpr int paramAt(int x, int y)
{
    if (bypassColumns.contains(x) && bypassRows.contains(y))
        return Mini::Bypass;
    if (switchRows.contains(y))
    {
        for (const auto& key : Layout::switchKeys)
            if (switchColumns(key).contains(x))
                return static_cast<int>(key.id);
        return -1;
    }
    return columnAt(x, y);
}

} // namespace HitRegions
