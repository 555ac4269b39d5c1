// What a window shows, read back from the screen by a host's photographer (hosting/WindowShot.h
// on Windows, hosting/X11Host.h on Linux), the same on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hosting {

struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // 0xAARRGGBB, alpha 0xFF, row-major
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

} // namespace hosting
