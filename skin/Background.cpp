// The three panel backgrounds, generated per pixel: a face with a soft highlight near (320, 15),
// a fall-off towards the bottom and fine grain (brushed streaks for SILVER), 25 pixel end cheeks
// (rounded metal, or wood for VINTAGE), and five darkened rim rows at the top and the bottom.
// Every number here fixes the picture to the pixel; tests hold reference pixels of each look.
#include "skin/Layout.h"
#include "skin/Palette.h"
#include "skin/Skin.h"

#include <algorithm>
#include <cmath>

namespace Hardware {

namespace {

constexpr int width = Layout::panelWidth;
constexpr int height = Layout::panelHeight;
constexpr int cheekWidth = 25; // x 0..24 and 875..899
constexpr int rimRows = 5;     // y 0..4 and 555..559
constexpr double pi = 3.14159265358979323846;

// Grain: a 32-bit linear congruential generator, the same seed for every render so that a look
// always comes out the same. Every pixel draws exactly one number, whatever its zone.
class Grain
{
public:
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 24) / 255.0 - 0.5;
    }

private:
    std::uint32_t state = 12947;
};

struct Rgb
{
    int r, g, b;
};

int trunc(double v) { return static_cast<int>(v); }

Rgb face(Mini::Appearance look, int x, int y, double highlight, double grain, double silverRowStreak)
{
    switch (look)
    {
    case Mini::Vintage:
    {
        const double v = 9 * highlight - 8.0 * y / 560 + 3 * grain;
        return {trunc(54 + v), trunc(60 + v), trunc(45 + v)};
    }
    case Mini::Silver:
    {
        const double v =
            15 * highlight - 19.0 * y / 560 + (0.8 * std::sin(11.3 * y + 0.12 * x) + silverRowStreak) + 3 * grain;
        return {trunc(198 + v), trunc(207 + v), trunc(212 + v)};
    }
    default:
    {
        const double v = 12 * highlight - 9.0 * y / 560 + 3 * grain;
        return {trunc(27 + v), trunc(41 + v), trunc(47 + v)};
    }
    }
}

// k runs 0..24 across the cheek. Metal is shaded like a cylinder, lightest in the middle.
Rgb metalCheek(int k, double grain)
{
    const int s = trunc(12 * std::sin(k * pi / 25) + 21 + 2 * grain);
    return {s, s + 3, s + 5};
}

// Wood grain that wanders slowly down the cheek, fading to black over 4 pixels at both edges.
Rgb woodCheek(int k, int y, double grain, double rowWave1, double rowWave2)
{
    const double d = std::sin(2.1 * k + 2 * rowWave1 + 4 * rowWave2) + 0.4 * std::sin(0.032 * y + 7.2 * k);
    const double e = std::min(0.25 * std::min(24 - k, k), 1.0);
    return {trunc((19 * d + 105 + 8 * grain) * e), trunc((11 * d + 56 + 5 * grain) * e),
            trunc((6 * d + 27 + 3 * grain) * e)};
}

// Rim rows darken towards the edge; the bottom rim is one step darker (0.4, not 0.5, last).
double rimFactor(int y)
{
    if (y < rimRows)
        return 0.1 * y + 0.5;
    if (y >= height - rimRows)
        return 0.1 * (height - 1 - y) + 0.4;
    return 1.0;
}

std::uint32_t pack(Rgb c)
{
    const auto channel = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u + channel(c.r) * 65536u + channel(c.g) * 256u + channel(c.b);
}

} // namespace

void Skin::renderBackground(int appearance)
{
    const Mini::Appearance look = lookOf(appearance);
    pixels.resize(static_cast<std::size_t>(width) * height);
    Grain grain;
    std::uint32_t* out = pixels.data();
    for (int y = 0; y < height; ++y)
    {
        // Terms that change only from row to row.
        const double silverRowStreak = 1.7 * std::sin(3.7 * y);
        const double rowWave1 = std::sin(0.026 * y);
        const double rowWave2 = std::sin(0.003 * y);
        const double rim = rimFactor(y);
        const double dy = (y - 15) / 390.0;
        for (int x = 0; x < width; ++x)
        {
            const double n = grain.next();
            const double dx = (x - 320) / 430.0;
            const double highlight = std::exp(-(dx * dx) - dy * dy);
            Rgb c;
            if (x >= cheekWidth && x < width - cheekWidth)
                c = face(look, x, y, highlight, n, silverRowStreak);
            else
            {
                const int k = x < cheekWidth ? x : x - (width - cheekWidth);
                c = look == Mini::Vintage ? woodCheek(k, y, n, rowWave1, rowWave2) : metalCheek(k, n);
            }
            if (rim != 1.0)
                c = {trunc(c.r * rim), trunc(c.g * rim), trunc(c.b * rim)};
            *out++ = pack(c);
        }
    }
}

} // namespace Hardware
