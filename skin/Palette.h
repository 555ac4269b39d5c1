// The panel's colours for each look, by the role they play in the composition.
#pragma once

#include "params/Mini.h"
#include "skin/Canvas.h"

#include <array>

namespace Hardware {

struct Gradient
{
    Argb top, bottom;
};

struct Palette
{
    Argb primaryInk;
    Argb secondaryInk;
    Argb accent;
    Argb titleInk;
    Argb titleShadow;
    Gradient plate;
    Argb plateTopEdge;
    Argb plateBrushing;
    Gradient screwHead;
    Argb captionShadow;
    Argb readoutInk;
    Argb readoutLowerEdge;
    Gradient creditStrip;
    Argb creditInk;
};

// Indexed by Appearance; each look's colours in the order of Palette's fields.
// clang-format off
constexpr std::array<Palette, 3> palettes{{
    // ORIGINAL: dark blue-green enamel, steel screws.
    {0xFFCBD7D6, 0xFF86A0A7, 0xFFF3B24D, 0xFFE1E8D5, 0xFF090D0D, {0xFF1E2F36, 0xFF111E26}, 0x4BCCE0E4,
     0x05000000, {0xFFCCD7D8, 0xFF343F45}, 0xFF090D0D, 0xFFB5D8C6, 0xFF67715E, {0xFF161F1D, 0xFF252F28},
     0xFFBEC19B},
    // VINTAGE: olive face, cream plate, brass screws.
    {0xFFDCD2AA, 0xFFADAB89, 0xFFEFDDA7, 0xFF2A3525, 0xFFFFFFFF, {0xFFDCD1A9, 0xFFA09873}, 0xFFF4E7BB,
     0x09000000, {0xFFD4BD7F, 0xFF463921}, 0xFF090D0D, 0xFFD5D29A, 0xFF67715E, {0xFF161F1D, 0xFF252F28},
     0xFFBEC19B},
    // SILVER: brushed aluminium, dark inks.
    {0xFF2B3E46, 0xFF435A65, 0xFF1F647D, 0xFF1D3441, 0xFFFFFFFF, {0xFFD7E1E6, 0xFFA9BBC6}, 0x4BCCE0E4,
     0x05000000, {0xFFCCD7D8, 0xFF343F45}, 0xFFFFFFFF, 0xFFB5D8C6, 0xFFF9FDFD, {0xFFA3B7C2, 0xFFC8D8DE},
     0xFF25414D},
}};
// clang-format on

// The look an appearance value draws: anything other than VINTAGE or SILVER draws ORIGINAL.
constexpr Mini::Appearance lookOf(int appearance)
{
    return appearance == Mini::Vintage ? Mini::Vintage : appearance == Mini::Silver ? Mini::Silver : Mini::Original;
}

constexpr const Palette& paletteOf(int appearance) { return palettes[lookOf(appearance)]; }

// SILVER's columns hold faders, the other looks' knobs.
constexpr bool hasFaders(int appearance) { return lookOf(appearance) == Mini::Silver; }

} // namespace Hardware
