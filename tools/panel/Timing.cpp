// kalmoro-panel-timing: how long the platform canvas takes for a background render and for a
// frame over a cached background, per look, and where a frame's time goes by kind of drawing
// operation. A plain timer for the Windows build under wine, where Google Benchmark is not
// built; bench/skin measures the native build.
#include "ProfilingCanvas.h"
#include "editor/Presets.h"
#include "skin/PanelPicture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The kinds of operation of one frame, costliest first, per frame.
void printProfile(const ProfilingCanvas& profile, int frames)
{
    std::vector<std::pair<std::string, ProfilingCanvas::Cost>> kinds(profile.costs().begin(), profile.costs().end());
    std::sort(kinds.begin(), kinds.end(),
              [](const auto& a, const auto& b) { return a.second.milliseconds > b.second.milliseconds; });
    for (const auto& [what, cost] : kinds)
        std::printf("    %-26s %5ld x  %7.2f ms\n", what.c_str(), cost.count / frames, cost.milliseconds / frames);
}

} // namespace

int main()
{
    constexpr int renders = 10;
    constexpr int frames = 200;
    constexpr int profiledFrames = 20;
    const char* const names[] = {"ORIGINAL", "VINTAGE", "SILVER"};
    Hardware::Skin skin;
    PanelPicture picture;
    const ParamValues values = Mini::defaults();
    const Hardware::PresetKeys defaultKeys = Mini::presetKeys(values);
    for (int look = 0; look < 3; ++look)
    {
        double backgroundMs = 0;
        for (int i = 0; i < renders; ++i)
        {
            Hardware::Skin fresh;
            const Clock::time_point start = Clock::now();
            fresh.background(look);
            backgroundMs += millisecondsSince(start);
        }
        picture.paint(skin, look, values, Mini::meterDefault, defaultKeys); // renders and caches the look
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < frames; ++i)
            picture.paint(skin, look, values, Mini::meterDefault, defaultKeys);
        std::printf("%-8s  background %7.2f ms   frame %6.2f ms\n", names[look], backgroundMs / renders,
                    millisecondsSince(start) / frames);

        picture.draw([&](Hardware::Canvas& g) {
            ProfilingCanvas profile(g);
            for (int i = 0; i < profiledFrames; ++i)
                skin.paint(profile, look, values, Mini::meterDefault, defaultKeys);
            printProfile(profile, profiledFrames);
        });
    }
    return 0;
}
