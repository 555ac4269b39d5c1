// Runs one of the LV2 plug-ins through its descriptor, as an LV2 host does: its ports connected to
// values and buffers this object owns, plain values written into the control ports between runs.
#pragma once

#include "lv2/EditorSetting.h"
#include "lv2/Ports.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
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

// A host's URID map and unmap: URIDs numbered in the order they are asked for.
class UridMap
{
public:
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*>(h)->id(uri); }};
    LV2_URID_Unmap unmap{this, [](LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*>(h)->uri(id); }};
    LV2_Feature feature{LV2_URID__map, &map};

    LV2_URID id(const char* uri)
    {
        const auto [at, added] = ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1));
        if (added)
            uris.push_back(&at->first);
        return at->second;
    }
    const char* uri(LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1]->c_str() : nullptr; }

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<const std::string*> uris; // by URID - 1
};

class Lv2Plugin
{
public:
    std::array<float, paramCount> controls{};
    float meter = -1.0f;
    std::vector<std::vector<float>> in, out;

    // Every control port at its default, every port but the atom ports connected; `features`
    // as a host passes them (none by default, as lilv's lv2apply passes).
    Lv2Plugin(const lv2port::Layout& l, double sampleRateHz, int maxFrames,
              const LV2_Feature* const* features = nullptr)
        : in(l.channels, std::vector<float>(maxFrames)), out(l.channels, std::vector<float>(maxFrames)), layout(l)
    {
        descriptor = lv2Descriptor(l.uri);
        handle = descriptor->instantiate(descriptor, sampleRateHz, "/nowhere/", features);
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

// An atom sequence port's buffer, as a host keeps it: 8-byte aligned.
struct AtomPort
{
    std::vector<std::uint64_t> words = std::vector<std::uint64_t>(64);
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(words.data()); }
    std::uint32_t capacity() const { return static_cast<std::uint32_t>(words.size() * sizeof(std::uint64_t)); }
};

// Fills an input port with one event a message, at frame 0: a setting for an Editor object, none
// for EditorWanted.
inline void writeMessages(AtomPort& port, LV2_URID_Map& map, const lv2editor::Urids& urids,
                          const std::vector<std::optional<Mini::PanelSetting>>& messages)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(port.sequence()), port.capacity());
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_sequence_head(&forge, &frame, 0);
    for (const std::optional<Mini::PanelSetting>& m : messages)
    {
        lv2_atom_forge_frame_time(&forge, 0);
        m ? lv2editor::writeEditor(forge, urids, *m) : lv2editor::writeEditorWanted(forge, urids);
    }
    lv2_atom_forge_pop(&forge, &frame);
}

// Readies an output port for a block, as a host does: its whole capacity offered.
inline void offer(AtomPort& port)
{
    port.sequence()->atom.size = port.capacity() - static_cast<std::uint32_t>(sizeof(LV2_Atom));
    port.sequence()->atom.type = 0;
}

// The last Editor setting the plug-in wrote to an output port in the block.
inline std::optional<Mini::PanelSetting> lastSetting(AtomPort& port, const lv2editor::Urids& urids)
{
    std::optional<Mini::PanelSetting> sent;
    LV2_Atom_Sequence* out = port.sequence();
    if (out->atom.type == urids.atomSequence)
        LV2_ATOM_SEQUENCE_FOREACH(out, event)
        {
            if (const auto s = lv2editor::readEditor(event->body, urids))
                sent = s;
        }
    return sent;
}

// How many objects of type `otype` the plug-in wrote to an output port in the block.
inline int objectsOf(AtomPort& port, const lv2editor::Urids& urids, LV2_URID otype)
{
    int found = 0;
    LV2_Atom_Sequence* out = port.sequence();
    if (out->atom.type == urids.atomSequence)
        LV2_ATOM_SEQUENCE_FOREACH(out, event)
        {
            found += event->body.type == urids.atomObject &&
                     reinterpret_cast<const LV2_Atom_Object*>(&event->body)->body.otype == otype;
        }
    return found;
}

// The control ports' values the plug-in reported on an output port in the block, port -> value.
inline std::map<std::uint32_t, float> reportedControls(AtomPort& port, const lv2editor::Urids& urids)
{
    std::map<std::uint32_t, float> reported;
    LV2_Atom_Sequence* out = port.sequence();
    if (out->atom.type == urids.atomSequence)
        LV2_ATOM_SEQUENCE_FOREACH(out, event)
        {
            if (const auto c = lv2editor::readControls(event->body, urids))
                for (std::uint32_t k = 0; k < c->count; ++k)
                    reported[c->ports[k]] = c->values[k];
        }
    return reported;
}

// What a host keeps of a plug-in's saved state: each key's bytes and type.
struct StateValue
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t type;
};
using StateStore = std::map<LV2_URID, StateValue>;

template <typename T> StateValue stateValue(const T& value, std::uint32_t type)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(&value);
    return {{b, b + sizeof value}, type};
}

// The state interface's save, into `store`, as a host keeps it.
inline LV2_State_Status saveState(const LV2_State_Interface& state, LV2_Handle instance, StateStore& store)
{
    return state.save(
        instance,
        [](LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size, std::uint32_t type,
           std::uint32_t) {
            const auto* b = static_cast<const std::uint8_t*>(value);
            (*static_cast<StateStore*>(h))[key] = {{b, b + size}, type};
            return LV2_STATE_SUCCESS;
        },
        &store, 0, nullptr);
}

// The state interface's restore, from what `store` holds.
inline LV2_State_Status restoreState(const LV2_State_Interface& state, LV2_Handle instance, const StateStore& store)
{
    return state.restore(
        instance,
        [](LV2_State_Handle h, std::uint32_t key, std::size_t* size, std::uint32_t* type,
           std::uint32_t* flags) -> const void* {
            const auto& saved = *static_cast<const StateStore*>(h);
            const auto found = saved.find(key);
            if (found == saved.end())
                return nullptr;
            *size = found->second.bytes.size();
            *type = found->second.type;
            *flags = LV2_STATE_IS_POD;
            return found->second.bytes.data();
        },
        const_cast<StateStore*>(&store), 0, nullptr);
}

// A store of the look and the size, as the plug-in saves them.
inline StateStore storeOf(const Mini::PanelSetting& s, const lv2editor::Urids& u)
{
    return {{u.look, stateValue(s.look, u.atomInt)}, {u.zoom, stateValue(s.zoom, u.atomDouble)}};
}

// The look and the size a store holds, when it holds both, of their types and sizes.
inline std::optional<Mini::PanelSetting> settingIn(const StateStore& store, const lv2editor::Urids& u)
{
    const auto look = store.find(u.look), zoom = store.find(u.zoom);
    if (look == store.end() || zoom == store.end() || look->second.type != u.atomInt ||
        look->second.bytes.size() != sizeof(std::int32_t) || zoom->second.type != u.atomDouble ||
        zoom->second.bytes.size() != sizeof(double))
        return std::nullopt;
    Mini::PanelSetting s;
    std::memcpy(&s.look, look->second.bytes.data(), sizeof s.look);
    std::memcpy(&s.zoom, zoom->second.bytes.data(), sizeof s.zoom);
    return s;
}

} // namespace testhost
