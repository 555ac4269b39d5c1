// Tells the second press of a double click from a new press where the window system does not
// (X11): a press within 500 ms and 2 pixels either way of the previous one, Windows' defaults
// (double-click time and its 4 x 4 pixel rectangle). The press after a double click starts afresh.
// Positions are panel pixels, so on a scaled editor the distance grows with the scale, as
// Windows widens its rectangle with the display's DPI.
#pragma once

#include <cstdint>
#include <cstdlib>

class DoubleClick
{
public:
    static constexpr std::uint32_t maxGapMs = 500;
    static constexpr int maxDistance = 2;

    // `timeMs` is the press's time stamp; it may wrap around.
    bool isSecondPress(int x, int y, std::uint32_t timeMs)
    {
        const bool second = firstPending && timeMs - firstTimeMs <= maxGapMs && std::abs(x - firstX) <= maxDistance &&
                            std::abs(y - firstY) <= maxDistance;
        firstPending = !second;
        firstX = x;
        firstY = y;
        firstTimeMs = timeMs;
        return second;
    }

private:
    bool firstPending = false;
    int firstX = 0, firstY = 0;
    std::uint32_t firstTimeMs = 0;
};
