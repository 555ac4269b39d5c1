// The engine natively as the page's worklet runs it in WebAssembly: the built-in demo material
// (6 s of stereo at 48 kHz) in 128-frame render quanta, float samples, in the default setting
// (the LFO sweeping) and in Manual. web-bench.mjs runs this beside the engine module on the same
// material and loop, and gives the ratio.
#include "engine/Engine.h"
#include "render/DemoSignal.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int quantumFrames = 128;

struct Material
{
    std::vector<float> channels[2];
    Material()
    {
        DemoSignal demo;
        std::vector<float> interleaved(static_cast<std::size_t>(demo.frames() * 2));
        std::string unused;
        demo.read(interleaved.data(), static_cast<int>(demo.frames()), unused);
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = c; i < interleaved.size(); i += 2)
                channels[c].push_back(interleaved[i]);
    }
    int frames() const { return static_cast<int>(channels[0].size()); }
};

void engineQuanta(benchmark::State& state)
{
    static const Material material;
    engine::Engine effect;
    ParamValues values = Mini::defaults();
    values[Mini::Mode] = static_cast<double>(state.range(0));
    effect.requestSampleRate(DemoSignal::rateHz);
    effect.load(values);
    float out[2][quantumFrames];
    float* outputs[2] = {out[0], out[1]};
    engine::NoParamPoints points;
    long long frames = 0;
    for (auto _ : state)
    {
        for (int at = 0; at + quantumFrames <= material.frames(); at += quantumFrames)
        {
            const float* inputs[2] = {material.channels[0].data() + at, material.channels[1].data() + at};
            effect.process<float>(inputs, 2, outputs, 2, quantumFrames, points);
        }
        benchmark::DoNotOptimize(out[0][0]);
        frames += material.frames() / quantumFrames * quantumFrames;
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(engineQuanta)->ArgName("lfo")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
