// The LV2 plug-ins: the engine behind ports. A control port's value is read at the start of each
// run() and, when it has changed, reaches the engine as a point at offset 0 of that block. The
// panel's look and size are kept beside it (EditorState), for the UI and the host's project.
//
// Threads, as the LV2 headers class them: instantiate, activate, deactivate and cleanup never
// overlap run() or connect_port; the engine's own hand-over keeps the audio side wait-free. The
// state extension's save and restore may (see EditorState).
#include "engine/Engine.h"
#include "lv2/EditorState.h"
#include "lv2/Ports.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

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
    Instance(const lv2port::Layout& channelLayout, double sampleRateHz, LV2_URID_Map* map)
        : layout(channelLayout), editor(map)
    {
        effect.requestSampleRate(sampleRateHz);
    }

    lv2editor::EditorState& editorState() { return editor; }

    void connect(std::uint32_t port, void* data)
    {
        if (port < paramCount)
            params[port] = static_cast<const float*>(data);
        else if (port == lv2port::meter)
            meter = static_cast<float*>(data);
        else if (port < lv2port::audioOut(layout, 0))
            in[port - lv2port::audioIn(layout, 0)] = static_cast<const float*>(data);
        else if (port < lv2port::control(layout))
            out[port - lv2port::audioOut(layout, 0)] = static_cast<float*>(data);
        else if (port == lv2port::control(layout))
            editor.connectControl(static_cast<const LV2_Atom_Sequence*>(data));
        else if (port == lv2port::notify(layout))
            editor.connectNotify(static_cast<LV2_Atom_Sequence*>(data));
    }

    void activate()
    {
        effect.requestReset();
        starting = true;
    }

    void run(std::uint32_t frames)
    {
        PortPoints points;
        // A port counts as changed unless every bit is the same, so a NaN the host keeps
        // sending is taken once.
        for (std::uint32_t id = 0; id < paramCount; ++id)
            if (params[id] && !(known[id] && Mini::sameBits(*params[id], seen[id])))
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
        editor.run();
    }

private:
    static constexpr std::uint32_t maxEngineBlock = 0x7FFFFFFFu;

    template <typename T> static T* at(T* channel, std::uint32_t offset)
    {
        return channel ? channel + offset : nullptr;
    }

    const lv2port::Layout& layout;
    lv2editor::EditorState editor; // the panel's look and size
    engine::Engine effect;
    const float* params[paramCount] = {};
    float seen[paramCount] = {}; // the value each port had at the last block
    bool known[paramCount] = {}; // whether that port had a value yet
    bool starting = true;        // no block since activation
    float* meter = nullptr;
    const float* in[2] = {};
    float* out[2] = {};
};

// The host's URID map, which only the look and size need: the plug-in requires no feature.
LV2_URID_Map* uridMap(const LV2_Feature* const* features)
{
    for (; features && *features; ++features)
        if (std::strcmp((*features)->URI, LV2_URID__map) == 0)
            return static_cast<LV2_URID_Map*>((*features)->data);
    return nullptr;
}

template <const lv2port::Layout& layout>
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRateHz, const char*, const LV2_Feature* const* features)
{
    return new (std::nothrow) Instance(layout, sampleRateHz, uridMap(features));
}

void connectPort(LV2_Handle h, std::uint32_t port, void* data) { static_cast<Instance*>(h)->connect(port, data); }
void activate(LV2_Handle h) { static_cast<Instance*>(h)->activate(); }
void run(LV2_Handle h, std::uint32_t frames) { static_cast<Instance*>(h)->run(frames); }
void cleanup(LV2_Handle h) { delete static_cast<Instance*>(h); }
LV2_State_Status save(LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t,
                      const LV2_Feature* const*)
{
    return static_cast<Instance*>(h)->editorState().save(store, handle);
}

LV2_State_Status restore(LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, std::uint32_t,
                         const LV2_Feature* const*)
{
    return static_cast<Instance*>(h)->editorState().restore(retrieve, handle);
}

const LV2_State_Interface stateInterface{save, restore};

const void* extensionData(const char* uri)
{
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &stateInterface : nullptr;
}

const LV2_Descriptor descriptors[] = {
    {lv2port::stereoUri, instantiate<lv2port::stereo>, connectPort, activate, run, nullptr, cleanup, extensionData},
    {lv2port::monoUri, instantiate<lv2port::mono>, connectPort, activate, run, nullptr, cleanup, extensionData},
};

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index)
{
    return index < std::size(descriptors) ? &descriptors[index] : nullptr;
}
