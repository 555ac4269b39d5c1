// Processor::process through the VST 3 interface against the plain transcription of its filter,
// on the same 512-frame stereo blocks at 48 kHz, in 32-bit and 64-bit samples, with the LFO
// sweeping (the default setting) and in Manual mode. Each benchmark reports ns per stereo frame;
// a closing table gives production / plain from the medians. The run refuses to start unless
// the two agree to the bit (see sidebyside::firstMismatch).
#include "bench/processor/SideBySide.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using sidebyside::Setting;

// Consecutive blocks of the signal, so a run hears every part of the sweep.
template <typename Rig> void runBlocks(benchmark::State& state, Setting setting)
{
    Rig rig(setting);
    const int frames = sidebyside::StereoSignal::shared().frames();
    int frame = 0;
    for (auto _ : state)
    {
        rig.run(frame);
        benchmark::DoNotOptimize(rig.output(0));
        benchmark::ClobberMemory();
        frame = (frame + sidebyside::blockFrames) % frames;
    }
    // Shown in seconds with an SI prefix: "52.3n" is 52.3 ns per stereo frame.
    state.counters["time/frame"] = benchmark::Counter(
        sidebyside::blockFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr const char* productionName = "Processor";
constexpr const char* plainName = "Plain";

std::string benchName(const char* kind, Setting setting, int bits)
{
    return std::string(kind) + "/" + sidebyside::nameOf(setting) + "/" + std::to_string(bits) + "bit";
}

template <typename Sample> void registerPair(Setting setting)
{
    const int bits = 8 * static_cast<int>(sizeof(Sample));
    benchmark::RegisterBenchmark(benchName(productionName, setting, bits).c_str(), [setting](benchmark::State& s) {
        runBlocks<sidebyside::ProductionRig<Sample>>(s, setting);
    });
    benchmark::RegisterBenchmark(benchName(plainName, setting, bits).c_str(), [setting](benchmark::State& s) {
        runBlocks<sidebyside::PlainRig<Sample>>(s, setting);
    });
}

// The console output, then one line per setting and sample size: the medians of ns per frame
// (CPU time, which other work on the machine disturbs less than wall time) and their ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
            {
                const double ns = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit) /
                                  sidebyside::blockFrames;
                Medians& m = medians[run.run_name.function_name];
                (median ? m.median : m.single) = ns;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::vector<sidebyside::Figures> rows;
        for (Setting setting : {Setting::Default, Setting::Manual})
            for (int bits : {32, 64})
            {
                const auto production = medians.find(benchName(productionName, setting, bits));
                const auto plain = medians.find(benchName(plainName, setting, bits));
                if (production != medians.end() && plain != medians.end())
                    rows.push_back({setting, bits, production->second.value(), plain->second.value()});
            }
        sidebyside::printTable(rows);
    }

private:
    // One benchmark's CPU ns per frame: the median of its repetitions, or its single run.
    struct Medians
    {
        double single = 0.0, median = -1.0;
        double value() const { return median >= 0.0 ? median : single; }
    };
    std::map<std::string, Medians> medians;
};

} // namespace

int main(int argc, char** argv)
{
    for (const std::string& mismatch : {sidebyside::firstMismatch<float>(), sidebyside::firstMismatch<double>()})
        if (!mismatch.empty())
        {
            std::fprintf(stderr, "production and plain outputs differ: %s\n", mismatch.c_str());
            return 1;
        }
    std::printf("bit identity: production matches the plain transcription (both settings, 32 and 64 bit)\n");

    for (Setting setting : {Setting::Default, Setting::Manual})
    {
        registerPair<float>(setting);
        registerPair<double>(setting);
    }

    // Five interleaved repetitions by default; flags given on the command line come later and win.
    std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=5"),
                            const_cast<char*>("--benchmark_enable_random_interleaving=true"),
                            const_cast<char*>("--benchmark_display_aggregates_only=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
