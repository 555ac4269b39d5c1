// The engine as the page's AudioWorklet runs it: one engine::Engine per module instance (each node
// instantiates the module for itself), fed 128-frame render quanta of up to two channels. The
// worklet (page/worklet.js) writes the input into inputBuffer, queues the quantum's
// parameter changes as points at their frames, calls process and reads outputBuffer. Nothing here
// allocates: the buffers and the point queue are the module's own static memory.
//
// The table's rows are exported too, so that the AudioParams are named and ranged from it
// (params.js is written from these at build time).
#include "engine/Engine.h"
#include "params/Mini.h"

#include <array>
#include <cstdint>

#define KALMORO_EXPORT(name) extern "C" __attribute__((export_name(#name), used))

namespace {

constexpr int maxChannels = 2;
constexpr int quantumFrames = 128; // Web Audio's render quantum

// One quantum's points, kept in the order of their frames (for one frame, in the order they came).
// Room for every parameter changing at every frame of a quantum, and a message for each besides.
class QuantumPoints final : public engine::ParamPoints
{
public:
    static constexpr int capacity = paramCount * (quantumFrames + 1);

    bool add(std::int32_t offset, std::uint32_t id, double value)
    {
        if (count == capacity || id >= paramCount)
            return false;
        int at = count++;
        for (; at > next && points[at - 1].offset > offset; --at)
            points[at] = points[at - 1];
        points[at] = {offset, {id, value}};
        return true;
    }
    void clear() { count = next = 0; }

    std::int32_t nextOffset() const override { return next < count ? points[next].offset : none; }
    bool takeDue(std::int32_t sample, engine::ParamPoint& point) override
    {
        if (next == count || points[next].offset > sample)
            return false;
        point = points[next++].point;
        return true;
    }

private:
    struct Timed
    {
        std::int32_t offset;
        engine::ParamPoint point;
    };
    std::array<Timed, capacity> points{};
    int count = 0, next = 0;
};

engine::Engine effect;
QuantumPoints points;
float input[maxChannels][quantumFrames];
float output[maxChannels][quantumFrames];
ParamValues loaded = Mini::defaults();

int channels(int count) { return count < 0 ? 0 : count > maxChannels ? maxChannels : count; }

// A row of the table for any ID the page passes.
std::uint32_t row(int id) { return static_cast<std::uint32_t>(id) % paramCount; }

} // namespace

KALMORO_EXPORT(inputBuffer) float* engine_inputBuffer(int channel) { return input[channel == 1 ? 1 : 0]; }
KALMORO_EXPORT(outputBuffer) float* engine_outputBuffer(int channel) { return output[channel == 1 ? 1 : 0]; }

// Eleven normalized values to fill before load().
KALMORO_EXPORT(loadBuffer) double* engine_loadBuffer() { return loaded.data(); }
// The values in loadBuffer stand from the next quantum on, without gliding, and the signal path
// starts again at the context's rate.
KALMORO_EXPORT(start) void engine_start(double sampleRateHz)
{
    effect.requestSampleRate(sampleRateHz);
    effect.load(loaded);
    points.clear();
}

// A normalized value at a frame of the coming quantum; false when the queue is full or the ID
// is not a parameter's.
KALMORO_EXPORT(addPoint) bool engine_addPoint(int frame, int id, double value)
{
    return points.add(frame, static_cast<std::uint32_t>(id), value);
}

// One quantum (at most 128 frames) of `inCount` input and `outCount` output channels; the
// meter after it.
KALMORO_EXPORT(process) double engine_process(int inCount, int outCount, int frames)
{
    const float* in[maxChannels] = {input[0], input[1]};
    float* out[maxChannels] = {output[0], output[1]};
    effect.process<float>(in, channels(inCount), out, channels(outCount),
                          frames < 0               ? 0
                          : frames > quantumFrames ? quantumFrames
                                                   : frames,
                          points);
    points.clear();
    return effect.meter();
}

// The parameter table, row by row.
KALMORO_EXPORT(paramCount) int engine_paramCount() { return paramCount; }
KALMORO_EXPORT(paramName) const char* engine_paramName(int id) { return Mini::specs[row(id)].name; }
KALMORO_EXPORT(paramUnit) const char* engine_paramUnit(int id) { return Mini::specs[row(id)].unit; }
KALMORO_EXPORT(paramMin) double engine_paramMin(int id) { return Mini::specs[row(id)].minValue; }
KALMORO_EXPORT(paramMax) double engine_paramMax(int id) { return Mini::specs[row(id)].maxValue; }
KALMORO_EXPORT(paramSteps) int engine_paramSteps(int id) { return Mini::specs[row(id)].steps; }
KALMORO_EXPORT(paramDefault) double engine_paramDefault(int id) { return Mini::specs[row(id)].defaultValue; }
// A plain value (an AudioParam's) as the normalized value the engine takes, by the table's rules.
KALMORO_EXPORT(toNormalized) double engine_toNormalized(int id, double plain)
{
    return Mini::toNormalized(row(id), plain);
}
KALMORO_EXPORT(toPlain) double engine_toPlain(int id, double normalized) { return Mini::toPlain(row(id), normalized); }
