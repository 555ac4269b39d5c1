// kalmoro-panel-timing: how long the platform canvas takes, per look, for a background render,
// for the first frame of a look (its static layer made), for a frame over that layer, and for the
// repaints of a tick while automation moves one knob or all seven dials; and where the time of a
// frame drawn whole, static parts and all, goes by kind of drawing operation. A plain timer for
// the Windows build under wine, where Google Benchmark is not built; bench/skin measures the
// native build.
#include "ProfilingCanvas.h"
#include "editor/PanelFrame.h"
#include "editor/Presets.h"
#include "skin/PanelPicture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double averageMilliseconds(int times, const std::function<void()>& work)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < times; ++i)
        work();
    return millisecondsSince(start) / times;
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

// The repaints of one tick after the first `dials` columns moved, as the editor makes them.
double tickMilliseconds(PanelPicture& picture, Hardware::Skin& skin, int look, int dials, int ticks)
{
    PanelFrame shown{Mini::defaults(), Mini::meterDefault, look};
    picture.paint(skin, look, shown.values, shown.meter, Mini::presetKeys(shown.values));
    FrameTracker tracker;
    tracker.painted(shown);
    double t = 0;
    return averageMilliseconds(ticks, [&] {
        t += 0.1;
        for (int k = 0; k < dials; ++k)
            shown.values[k] = 0.5 + 0.4 * std::sin(t + k);
        const Hardware::PresetKeys keys = Mini::presetKeys(shown.values);
        picture.draw([&](Hardware::Canvas& g) {
            for (const Hardware::PixelRect& area : tracker.needed(shown, picture.deviceScale()).areas)
                skin.paint(g, look, shown.values, shown.meter, keys, area);
        });
        tracker.painted(shown);
    });
}

} // namespace

int main()
{
    constexpr int renders = 10;
    constexpr int frames = 100;
    constexpr int firstFrames = 5;
    constexpr int ticks = 100;
    constexpr int profiledFrames = 10;
    constexpr int allDials = 7;
    const char* const names[] = {"ORIGINAL", "VINTAGE", "SILVER"};
    const ParamValues values = Mini::defaults();
    const Hardware::PresetKeys defaultKeys = Mini::presetKeys(values);
    PanelPicture picture;
    for (int look = 0; look < 3; ++look)
    {
        // Fresh painters, each holding no look yet, made and taken down outside the timing: each
        // starts and stops the drawing library.
        const auto freshPainters = [](int count) {
            std::vector<std::unique_ptr<Hardware::Skin>> painters;
            painters.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                painters.push_back(std::make_unique<Hardware::Skin>());
            return painters;
        };
        std::vector<std::unique_ptr<Hardware::Skin>> painters = freshPainters(renders);
        auto next = painters.begin();
        const double backgroundMs = averageMilliseconds(renders, [&] { (*next++)->background(look); });
        painters = freshPainters(firstFrames);
        next = painters.begin();
        const double firstFrameMs = averageMilliseconds(
            firstFrames, [&] { picture.paint(**next++, look, values, Mini::meterDefault, defaultKeys); });
        painters.clear();
        Hardware::Skin skin;
        picture.paint(skin, look, values, Mini::meterDefault, defaultKeys); // the look's background and layer
        const double frameMs =
            averageMilliseconds(frames, [&] { picture.paint(skin, look, values, Mini::meterDefault, defaultKeys); });
        std::printf("%-8s  background %6.2f ms   first frame %7.2f ms   frame %6.2f ms\n", names[look], backgroundMs,
                    firstFrameMs, frameMs);
        std::printf("          tick with one knob moved %6.2f ms, with all seven %6.2f ms\n",
                    tickMilliseconds(picture, skin, look, 1, ticks),
                    tickMilliseconds(picture, skin, look, allDials, ticks));

        // A profiling canvas holds no layer: the painter draws everything through it.
        Hardware::Skin profiled;
        picture.draw([&](Hardware::Canvas& g) {
            ProfilingCanvas profile(g);
            for (int i = 0; i < profiledFrames; ++i)
                profiled.paint(profile, look, values, Mini::meterDefault, defaultKeys);
            std::printf("  a frame drawn whole:\n");
            printProfile(profile, profiledFrames);
        });
    }
    return 0;
}
