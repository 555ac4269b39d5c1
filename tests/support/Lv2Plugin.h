// Runs one of the LV2 plug-ins through its descriptor, as an LV2 host does: its ports connected to
// values and buffers this object owns, plain values written into the control ports between runs.
#pragma once

#include "lv2/Ports.h"

#include <lv2/core/lv2.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

extern "C" const LV2_Descriptor* lv2_descriptor(std::uint32_t index);

namespace testhost {

inline const LV2_Descriptor* lv2Descriptor(const char* uri)
{
    for (std::uint32_t i = 0; const LV2_Descriptor* d = lv2_descriptor(i); ++i)
        if (std::string(d->URI) == uri)
            return d;
    return nullptr;
}

class Lv2Plugin
{
public:
    std::array<float, paramCount> controls{};
    float meter = -1.0f;
    std::vector<std::vector<float>> in, out;

    // Every control port at its default, every port connected.
    Lv2Plugin(const lv2port::Layout& l, double sampleRateHz, int maxFrames)
        : in(l.channels, std::vector<float>(maxFrames)), out(l.channels, std::vector<float>(maxFrames)), layout(l)
    {
        descriptor = lv2Descriptor(l.uri);
        handle = descriptor->instantiate(descriptor, sampleRateHz, "/nowhere/", nullptr);
        for (std::uint32_t id = 0; id < paramCount; ++id)
        {
            controls[id] = lv2port::plain(id, Mini::specs[id].defaultValue);
            connect(lv2port::firstParam + id, &controls[id]);
        }
        connect(lv2port::meter, &meter);
        for (int c = 0; c < l.channels; ++c)
        {
            connect(lv2port::audioIn(l, c), in[c].data());
            connect(lv2port::audioOut(l, c), out[c].data());
        }
        descriptor->activate(handle);
    }
    ~Lv2Plugin()
    {
        if (descriptor->deactivate)
            descriptor->deactivate(handle);
        descriptor->cleanup(handle);
    }
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    void connect(std::uint32_t port, void* data) { descriptor->connect_port(handle, port, data); }
    void run(std::uint32_t frames) { descriptor->run(handle, frames); }

    const lv2port::Layout& layout;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
};

} // namespace testhost
