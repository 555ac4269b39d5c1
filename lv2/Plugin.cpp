// The LV2 plug-ins: the engine behind ports. A control port's value is read at the start of each
// run() and, when it has changed, reaches the engine as a point at offset 0 of that block.
//
// Threads, as the LV2 headers class them: instantiate, activate, deactivate and cleanup never
// overlap run() or connect_port; the engine's own hand-over keeps the audio side wait-free.
#include "engine/Engine.h"
#include "lv2/Ports.h"

#include <lv2/core/lv2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// The parameter ports' values that changed since the last block, as points at its start.
class PortPoints final : public engine::ParamPoints
{
public:
    void add(std::uint32_t id, double value) { points[count++] = {id, value}; }

    std::int32_t nextOffset() const override { return taken < count ? 0 : none; }
    bool takeDue(std::int32_t, engine::ParamPoint& point) override
    {
        if (taken == count)
            return false;
        point = points[taken++];
        return true;
    }

private:
    engine::ParamPoint points[paramCount];
    int count = 0;
    int taken = 0;
};

class Instance
{
public:
    Instance(const lv2port::Layout& channelLayout, double sampleRateHz) : layout(channelLayout)
    {
        effect.requestSampleRate(sampleRateHz);
    }

    void connect(std::uint32_t port, void* data)
    {
        if (port < paramCount)
            params[port] = static_cast<const float*>(data);
        else if (port == lv2port::meter)
            meter = static_cast<float*>(data);
        else if (port < lv2port::audioOut(layout, 0))
            in[port - lv2port::audioIn(layout, 0)] = static_cast<const float*>(data);
        else if (port < lv2port::portCount(layout))
            out[port - lv2port::audioOut(layout, 0)] = static_cast<float*>(data);
    }

    void activate()
    {
        effect.requestReset();
        starting = true;
    }

    void run(std::uint32_t frames)
    {
        PortPoints points;
        for (std::uint32_t id = 0; id < paramCount; ++id)
            if (params[id] && !(known[id] && sameFloat(*params[id], seen[id])))
            {
                seen[id] = *params[id];
                known[id] = true;
                points.add(id, lv2port::normalized(id, seen[id]));
            }
        if (starting)
        {
            // The first block after activation starts from the ports' values, as a fresh
            // instance should, instead of gliding to them from the table's defaults: the values
            // go in a block of no frames, then the signal path restarts from them.
            effect.process<float>(nullptr, 0, nullptr, 0, 0, points);
            effect.requestReset();
            starting = false;
        }
        // The engine counts frames in an int32: a longer block runs in parts, the points in the
        // first. A block of 0 frames still takes the changed values.
        std::uint32_t done = 0;
        do
        {
            const std::uint32_t n = std::min(frames - done, maxEngineBlock);
            const float* const inAt[2] = {at(in[0], done), at(in[1], done)};
            float* const outAt[2] = {at(out[0], done), at(out[1], done)};
            effect.process<float>(inAt, layout.channels, outAt, layout.channels, static_cast<std::int32_t>(n), points);
            done += n;
        } while (done < frames);
        if (meter)
            *meter = static_cast<float>(effect.meter());
    }

private:
    static constexpr std::uint32_t maxEngineBlock = 0x7FFFFFFFu;

    template <typename T> static T* at(T* channel, std::uint32_t offset)
    {
        return channel ? channel + offset : nullptr;
    }

    // A port value counts as changed unless every bit is the same, so a NaN the host keeps
    // sending is taken once.
    static bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    const lv2port::Layout& layout;
    engine::Engine effect;
    const float* params[paramCount] = {};
    float seen[paramCount] = {}; // the value each port had at the last block
    bool known[paramCount] = {}; // whether that port had a value yet
    bool starting = true;        // no block since activation
    float* meter = nullptr;
    const float* in[2] = {};
    float* out[2] = {};
};

template <const lv2port::Layout& layout>
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRateHz, const char*, const LV2_Feature* const*)
{
    return new (std::nothrow) Instance(layout, sampleRateHz);
}

void connectPort(LV2_Handle h, std::uint32_t port, void* data) { static_cast<Instance*>(h)->connect(port, data); }
void activate(LV2_Handle h) { static_cast<Instance*>(h)->activate(); }
void run(LV2_Handle h, std::uint32_t frames) { static_cast<Instance*>(h)->run(frames); }
void cleanup(LV2_Handle h) { delete static_cast<Instance*>(h); }
const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor descriptors[] = {
    {lv2port::stereoUri, instantiate<lv2port::stereo>, connectPort, activate, run, nullptr, cleanup, extensionData},
    {lv2port::monoUri, instantiate<lv2port::mono>, connectPort, activate, run, nullptr, cleanup, extensionData},
};

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index)
{
    return index < std::size(descriptors) ? &descriptors[index] : nullptr;
}
