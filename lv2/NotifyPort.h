// The plug-in's notify port for one block, as every message to the UI and the host goes into it.
// The host gives the port's capacity as the sequence's size; the sequence starts empty, and a
// message goes in only whole, so a port without room for it never gets part of an event.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>

#include <cstdint>
#include <cstring>

namespace lv2editor {

class NotifyPort
{
public:
    // Audio thread, at the start of a block: `port` empty, or nothing to write to when null.
    void begin(LV2_Atom_Sequence* port, LV2_URID sequenceType)
    {
        sequence = port;
        if (!sequence)
            return;
        capacity = sequence->atom.size + static_cast<std::uint32_t>(sizeof(LV2_Atom));
        sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
        sequence->atom.type = sequenceType;
        sequence->body = {};
    }

    // The message as an event at frame 0; false without a port or room for it.
    bool add(const LV2_Atom& message)
    {
        if (!sequence)
            return false;
        const std::uint32_t eventSize =
            static_cast<std::uint32_t>(sizeof(LV2_Atom_Event)) + lv2_atom_pad_size(message.size);
        const std::uint32_t used = lv2_atom_total_size(&sequence->atom);
        if (capacity < used || capacity - used < eventSize)
            return false;
        auto* event = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<std::uint8_t*>(sequence) + used);
        event->time.frames = 0;
        std::memcpy(&event->body, &message, lv2_atom_total_size(&message));
        sequence->atom.size += eventSize;
        return true;
    }

    // The message `writeMessage` makes with `forge` (a function of the forge, false when its
    // buffer is too small), added as above.
    template <typename Write> bool add(LV2_Atom_Forge& forge, Write&& writeMessage)
    {
        std::uint64_t message[32]; // aligned for atoms, and larger than any message
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(message), sizeof message);
        const auto* atom = reinterpret_cast<const LV2_Atom*>(message);
        return writeMessage(forge) && add(*atom);
    }

private:
    LV2_Atom_Sequence* sequence = nullptr;
    std::uint32_t capacity = 0;
};

} // namespace lv2editor
