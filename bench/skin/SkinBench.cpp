// Targets: a frame at most 5 ms (the editor repaints ten times a second), a background render
// at most 30 ms (once per change of look). Frames are timed at content scale 1 and 2 (HiDPI),
// whole and as the editor repaints them while automation moves one knob or all seven dials.
#include "editor/PanelFrame.h"
#include "editor/Presets.h"
#include "skin/CairoCanvas.h"
#include "skin/Layout.h"
#include "skin/Skin.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A frame into an image surface of the panel's size at the scale (given in percent), as the
// editor's off-screen bitmap; the background and the look's static layer are made before timing
// starts.
void paintFrame(benchmark::State& state)
{
    const int look = static_cast<int>(state.range(0));
    const Hardware::DeviceScale scale(static_cast<double>(state.range(1)) / 100);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, scale.width(), scale.height());
    Hardware::Skin skin;
    const ParamValues values = Mini::defaults();
    const auto frame = [&] {
        cairo_t* cr = cairo_create(surface);
        {
            Hardware::CairoCanvas canvas(cr, scale);
            skin.paint(canvas, look, values, 0.5, Mini::presetKeys(values));
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    };
    frame();
    for (auto _ : state)
        frame();
    cairo_surface_destroy(surface);
}
BENCHMARK(paintFrame)
    ->ArgsProduct({{Mini::Original, Mini::Vintage, Mini::Silver}, {100, 200}})
    ->Unit(benchmark::kMillisecond);

// One tick of the editor while automation moves the first `dials` columns: the areas the
// editor's tracker chooses, painted over the kept frame on the canvas that lives with it.
void repaintDials(benchmark::State& state)
{
    const int look = static_cast<int>(state.range(0));
    const Hardware::DeviceScale scale(static_cast<double>(state.range(1)) / 100);
    const auto dials = static_cast<int>(state.range(2));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, scale.width(), scale.height());
    cairo_t* cr = cairo_create(surface);
    {
        Hardware::CairoCanvas canvas(cr, scale);
        Hardware::Skin skin;
        PanelFrame shown{Mini::defaults(), 0.5, look};
        skin.paint(canvas, look, shown.values, shown.meter, Mini::presetKeys(shown.values));
        FrameTracker tracker;
        tracker.painted(shown);
        double t = 0;
        for (auto _ : state)
        {
            t += 0.1;
            for (int k = 0; k < dials; ++k)
                shown.values[k] = 0.5 + 0.4 * std::sin(t + k);
            const Hardware::PresetKeys keys = Mini::presetKeys(shown.values);
            for (const Hardware::PixelRect& area : tracker.needed(shown, scale).areas)
                skin.paint(canvas, look, shown.values, shown.meter, keys, area);
            tracker.painted(shown);
            cairo_surface_flush(surface);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(repaintDials)
    ->ArgsProduct({{Mini::Original, Mini::Silver}, {100, 200}, {1, Hardware::Layout::columnCount}})
    ->Unit(benchmark::kMillisecond);

void renderBackground(benchmark::State& state)
{
    const int look = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        Hardware::Skin skin; // a fresh painter holds no look, so this renders
        skin.background(look);
        benchmark::DoNotOptimize(skin.backgroundPixels().data());
    }
}
BENCHMARK(renderBackground)->Arg(Mini::Original)->Arg(Mini::Vintage)->Arg(Mini::Silver)->Unit(benchmark::kMillisecond);

} // namespace
