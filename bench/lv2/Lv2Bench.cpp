// The two formats over the one engine, side by side: the LV2 plug-in's run() and the VST 3
// processor's process() on the same stereo signal at 48 kHz in 32-bit samples, the LFO sweeping
// (the default setting), in blocks of 1, 64 and 4096 frames. Each reports ns per stereo frame; the
// difference is what each format's layer costs, since the engine underneath is the same.
#include "bench/processor/SideBySide.h"
#include "support/Lv2Plugin.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using sidebyside::StereoSignal;

constexpr int largestBlock = 4096;

std::vector<float> asFloats(const std::vector<double>& v) { return {v.begin(), v.end()}; }

struct Signal
{
    std::vector<float> channels[2] = {asFloats(StereoSignal::shared().left), asFloats(StereoSignal::shared().right)};
    int frames() const { return static_cast<int>(channels[0].size()); }
};

// Consecutive blocks of the signal, so that a run hears every part of the sweep.
template <typename RunBlock> void runBlocks(benchmark::State& state, RunBlock&& runBlock)
{
    const Signal signal;
    const int frames = static_cast<int>(state.range(0));
    int frame = 0;
    for (auto _ : state)
    {
        runBlock(signal.channels[0].data() + frame, signal.channels[1].data() + frame, frames);
        benchmark::ClobberMemory();
        frame = frame + 2 * frames > signal.frames() ? 0 : frame + frames;
    }
    state.counters["time/frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Vst3Process(benchmark::State& state)
{
    using namespace Steinberg::Vst;
    Processor* processor = new Processor;
    processor->initialize(nullptr);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    processor->setBusArrangements(&stereo, 1, &stereo, 1);
    ProcessSetup setup{kRealtime, kSample32, largestBlock, sidebyside::sampleRateHz};
    processor->setupProcessing(setup);
    processor->setActive(true);
    processor->setProcessing(true);
    testhost::Block<float> block(largestBlock, 2, 2);
    runBlocks(state, [&](const float* left, const float* right, int frames) {
        block.inPointers[0] = const_cast<float*>(left);
        block.inPointers[1] = const_cast<float*>(right);
        block.data.numSamples = frames;
        block.run(*processor);
        benchmark::DoNotOptimize(block.out[0].data());
    });
    processor->setProcessing(false);
    processor->setActive(false);
    processor->terminate();
    processor->release();
}

void Lv2Run(benchmark::State& state)
{
    testhost::Lv2Plugin plugin(lv2port::stereo, sidebyside::sampleRateHz, largestBlock);
    runBlocks(state, [&](const float* left, const float* right, int frames) {
        plugin.connect(lv2port::audioIn(lv2port::stereo, 0), const_cast<float*>(left));
        plugin.connect(lv2port::audioIn(lv2port::stereo, 1), const_cast<float*>(right));
        plugin.run(static_cast<std::uint32_t>(frames));
        benchmark::DoNotOptimize(plugin.out[0].data());
    });
}

BENCHMARK(Vst3Process)->Arg(1)->Arg(64)->Arg(4096);
BENCHMARK(Lv2Run)->Arg(1)->Arg(64)->Arg(4096);

} // namespace

BENCHMARK_MAIN();
