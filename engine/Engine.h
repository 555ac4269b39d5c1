// The effect as every plug-in format runs it, with no format's types in it: blocks of audio
// channels and parameter points at sample offsets go in, audio and the meter come out. It holds
// the block loop (the signal path runs on spans between points, a stack-sized chunk at a time),
// bypass, the meter, and the wait-free hand-over of values between the host's threads and the
// audio thread. Each format only turns its own calls into these (processor/ for VST 3, lv2/).
//
// Threads:
//   audio thread        process, meter
//   any thread          requestSampleRate, requestReset (lock-free: a format may call them on
//                       the audio thread)
//   one host thread at a time (the format serialises them)
//                       load, values
// What the host threads ask reaches the audio thread at the start of its next block, so the
// audio side never waits, locks or allocates.
#pragma once

#include "dsp/SweepFilter.h"
#include "engine/Handoff.h"
#include "engine/ParamPoints.h"
#include "params/Mini.h"

#include <atomic>
#include <cstdint>

namespace engine {

class Engine
{
public:
    // The signal path's working buffers live on the stack, this many frames at a time.
    static constexpr std::int32_t chunkFrames = 128;

    // The host's rate for the blocks to come (SweepFilter guards it); the signal path restarts.
    void requestSampleRate(double hostRateHz);
    // The signal path restarts (filter emptied, LFO from the start) from the current values.
    void requestReset();

    // Values that replace the audio thread's at its next block, as a loaded setting does: they
    // take effect at once, without gliding.
    void load(const ParamValues& values);
    // The values the audio thread works to: its newest, unless values loaded since have not
    // reached it yet. What a saved setting holds.
    const ParamValues& values();

    // One block: `frames` samples of `inCount` input and `outCount` output channels (a null
    // array or channel reads as silence or is not written; a mono input feeds both sides).
    // Points are applied at their offsets, cleaned and snapped. A block of 0 frames only applies
    // the points due at its start. `in` and `out` may share buffers.
    template <typename Sample>
    void process(const Sample* const* in, int inCount, Sample* const* out, int outCount, std::int32_t frames,
                 ParamPoints& points);

    // The cutoff's position on the Centre scale after the last block, in [0, 1].
    double meter() { return filter.meter(); }

private:
    // A set of values and the number of the load it goes back to (0: none yet).
    struct Snapshot
    {
        ParamValues values;
        std::uint64_t loadNumber;
    };

    enum Request : unsigned
    {
        newSampleRate = 1,
        resetSignalPath = 2,
    };

    void request(unsigned what);
    // Audio thread: the values loaded and the requests made since the last block.
    void takeHostRequests();
    void applyDue(std::int32_t sample, ParamPoints& points);
    template <typename Sample>
    void run(const Sample* const* in, int inCount, Sample* const* out, int outCount, std::int32_t frames,
             ParamPoints& points);

    // Audio thread only.
    ParamValues targets = Mini::defaults(); // clamped and snapped on arrival
    dsp::SweepFilter filter;
    std::uint64_t appliedLoad = 0;

    // load -> audio thread: each loaded set of values, numbered.
    dsp::Handoff<Snapshot> loads{{Mini::defaults(), 0}};
    // audio thread -> values: the targets at the end of every block.
    dsp::Handoff<Snapshot> published{{Mini::defaults(), 0}};
    // Host side: the newest values loaded.
    Snapshot lastLoad{Mini::defaults(), 0};

    std::atomic<unsigned> requests{0};
    std::atomic<double> requestedRateHz{0.0};
};

extern template void Engine::process<float>(const float* const*, int, float* const*, int, std::int32_t, ParamPoints&);
extern template void Engine::process<double>(const double* const*, int, double* const*, int, std::int32_t,
                                             ParamPoints&);

} // namespace engine
