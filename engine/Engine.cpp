#include "engine/Engine.h"

#include <algorithm>

namespace engine {

namespace {

// What a missing input channel reads as.
template <typename Sample> struct Silence
{
    static constexpr Sample frames[Engine::chunkFrames] = {};
};

} // namespace

void Engine::requestSampleRate(double hostRateHz)
{
    requestedRateHz.store(hostRateHz, std::memory_order_relaxed);
    request(newSampleRate | resetSignalPath);
}

void Engine::requestReset() { request(resetSignalPath); }

// The release pairs with the acquire in takeHostRequests, which so sees the rate stored before.
void Engine::request(unsigned what) { requests.fetch_or(what, std::memory_order_release); }

void Engine::load(const ParamValues& values)
{
    lastLoad = {values, lastLoad.loadNumber + 1};
    loads.write() = lastLoad;
    loads.publish();
}

const ParamValues& Engine::values()
{
    published.take();
    const Snapshot& processed = published.read();
    return processed.loadNumber < lastLoad.loadNumber ? lastLoad.values : processed.values;
}

void Engine::takeHostRequests()
{
    if (loads.take())
    {
        const Snapshot& loaded = loads.read();
        targets = loaded.values;
        filter.jumpTo(loaded.values);
        appliedLoad = loaded.loadNumber;
    }
    const unsigned asked = requests.exchange(0, std::memory_order_acquire);
    if (asked & newSampleRate)
        filter.setSampleRate(requestedRateHz.load(std::memory_order_relaxed));
    if (asked & resetSignalPath)
        filter.reset(targets);
}

void Engine::applyDue(std::int32_t sample, ParamPoints& points)
{
    for (ParamPoint p{}; points.takeDue(sample, p);)
        if (Mini::isParam(p.id))
            targets[p.id] = Mini::cleaned(p.id, p.value);
}

template <typename Sample>
void Engine::process(const Sample* const* in, int inCount, Sample* const* out, int outCount, std::int32_t frames,
                     ParamPoints& points)
{
    takeHostRequests();
    run(in, inCount, out, outCount, frames, points);
    published.write() = {targets, appliedLoad};
    published.publish();
}

template <typename Sample>
void Engine::run(const Sample* const* in, int inCount, Sample* const* out, int outCount, std::int32_t frames,
                 ParamPoints& points)
{
    if (frames == 0) // parameters only
    {
        applyDue(0, points);
        return;
    }
    if (inCount <= 0)
        in = nullptr;
    if (!out)
        outCount = 0;
    // The two channels the filter hears and bypass passes on: a mono input's one channel twice.
    const Sample* dry[2] = {in ? in[0] : nullptr, in ? in[inCount == 1 ? 0 : 1] : nullptr};

    // Between two parameter points the targets hold still, so the filter runs on whole spans.
    double mono[chunkFrames];
    double wet[chunkFrames];
    for (std::int32_t spanStart = 0, spanEnd; spanStart < frames; spanStart = spanEnd)
    {
        applyDue(spanStart, points);
        spanEnd = std::min(points.nextOffset(), frames);
        const bool bypass = Mini::isOn(targets[Mini::Bypass]);
        // k + n never passes spanEnd, so the count cannot overflow even at INT32_MAX.
        for (std::int32_t k = spanStart, n; k < spanEnd; k += n)
        {
            n = std::min(spanEnd - k, chunkFrames);
            const Sample* x0 = dry[0] ? dry[0] + k : Silence<Sample>::frames;
            const Sample* x1 = dry[1] ? dry[1] + k : Silence<Sample>::frames;
            for (int j = 0; j < n; ++j)
                mono[j] = (static_cast<double>(x0[j]) + static_cast<double>(x1[j])) * 0.5;
            filter.process(mono, wet, n, targets);

            for (int c = 0; c < outCount; ++c)
                if (Sample* channel = out[c])
                {
                    Sample* o = channel + k;
                    const Sample* source = c == 0 ? x0 : x1;
                    if (!bypass)
                        for (int j = 0; j < n; ++j)
                            o[j] = static_cast<Sample>(wet[j]);
                    else if (source != o) // processing in place leaves nothing to copy
                        std::copy_n(source, n, o);
                }
        }
    }
}

template void Engine::process<float>(const float* const*, int, float* const*, int, std::int32_t, ParamPoints&);
template void Engine::process<double>(const double* const*, int, double* const*, int, std::int32_t, ParamPoints&);

} // namespace engine
