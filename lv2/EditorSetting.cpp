/*
 * Turns the editor's messages into atoms and back. The write functions build an object in the
 * forge's buffer and say whether all of it fitted. The read functions check type, size and range
 * before they hand out a value, and one failed check refuses the whole message. Both directions
 * use the same Urids, mapped beforehand, so comparing types is comparing integers.
 */
#include "lv2/EditorSetting.h"

#include <lv2/atom/util.h>
#include <lv2/state/state.h>

#include <cstring>

namespace lv2editor {

Urids::Urids(LV2_URID_Map& map)
    : atomObject(map.map(map.handle, LV2_ATOM__Object)), atomInt(map.map(map.handle, LV2_ATOM__Int)),
      atomFloat(map.map(map.handle, LV2_ATOM__Float)), atomDouble(map.map(map.handle, LV2_ATOM__Double)),
      atomVector(map.map(map.handle, LV2_ATOM__Vector)), atomSequence(map.map(map.handle, LV2_ATOM__Sequence)),
      eventTransfer(map.map(map.handle, LV2_ATOM__eventTransfer)), editor(map.map(map.handle, editorUri)),
      editorWanted(map.map(map.handle, editorWantedUri)), look(map.map(map.handle, lookUri)),
      zoom(map.map(map.handle, zoomUri)), stateChanged(map.map(map.handle, LV2_STATE__StateChanged)),
      controls(map.map(map.handle, controlsUri)), ports(map.map(map.handle, portsUri)),
      values(map.map(map.handle, valuesUri))
{}

namespace {

// The size test has to come before the cast is used: otype lies in the object's body, which a
// shorter atom does not have.
const LV2_Atom_Object* objectOf(const LV2_Atom& atom, const Urids& urids, LV2_URID type)
{
    if (atom.type != urids.atomObject || atom.size < sizeof(LV2_Atom_Object_Body))
        return nullptr;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&atom);
    return object->body.otype == type ? object : nullptr;
}

// The elements of a Vector of `childType` of `childSize` bytes each, or null.
const void* vectorOf(const LV2_Atom* atom, const Urids& urids, LV2_URID childType, std::uint32_t childSize,
                     std::uint32_t& count)
{
    // A property the object lacks arrives here as null, because lv2_atom_object_get leaves the
    // caller's pointer as it was.
    if (!atom || atom->type != urids.atomVector || atom->size < sizeof(LV2_Atom_Vector_Body))
        return nullptr;
    const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(atom);
    if (vector->body.child_type != childType || vector->body.child_size != childSize)
        return nullptr;
    // The atom's size includes the 8 bytes of the vector's body header but not the atom's own
    // header: a size of 20 with elements of 4 bytes gives (20 - 8) / 4 = 3. The test above keeps
    // the subtraction from wrapping.
    count = (atom->size - static_cast<std::uint32_t>(sizeof(LV2_Atom_Vector_Body))) / childSize;
    // The elements follow directly after the body header.
    return &vector->body + 1;
}

} // namespace

std::optional<Mini::PanelSetting> readEditor(const LV2_Atom& atom, const Urids& urids)
{
    const LV2_Atom_Object* object = objectOf(atom, urids, urids.editor);
    if (!object)
        return std::nullopt;
    const LV2_Atom* look = nullptr;
    const LV2_Atom* zoom = nullptr;
    lv2_atom_object_get(object, urids.look, &look, urids.zoom, &zoom, 0);
    // Types and sizes must match exactly, since the casts below read the bodies as an Int and a
    // Double without converting: a zoom sent as a Float is refused.
    if (!look || !zoom || look->type != urids.atomInt || look->size != sizeof(std::int32_t) ||
        zoom->type != urids.atomDouble || zoom->size != sizeof(double))
        return std::nullopt;
    const Mini::PanelSetting s{reinterpret_cast<const LV2_Atom_Int*>(look)->body,
                               reinterpret_cast<const LV2_Atom_Double*>(zoom)->body};
    if (!s.valid())
        return std::nullopt;
    return s;
}

bool isEditorWanted(const LV2_Atom& atom, const Urids& urids)
{
    return objectOf(atom, urids, urids.editorWanted) != nullptr;
}

std::optional<ControlValues> readControls(const LV2_Atom& atom, const Urids& urids)
{
    const LV2_Atom_Object* object = objectOf(atom, urids, urids.controls);
    if (!object)
        return std::nullopt;
    const LV2_Atom* ports = nullptr;
    const LV2_Atom* values = nullptr;
    lv2_atom_object_get(object, urids.ports, &ports, urids.values, &values, 0);
    std::uint32_t portCount = 0, valueCount = 0;
    const void* portsAt = vectorOf(ports, urids, urids.atomInt, sizeof(std::int32_t), portCount);
    const void* valuesAt = vectorOf(values, urids, urids.atomFloat, sizeof(float), valueCount);
    // ControlValues::add() does not check its index, so the bound on portCount is what keeps the
    // loop within its arrays. Two empty vectors pass and give a count of 0.
    if (!portsAt || !valuesAt || portCount != valueCount || portCount > paramCount)
        return std::nullopt;
    ControlValues read;
    for (std::uint32_t k = 0; k < portCount; ++k)
    {
        std::int32_t port = 0;
        float value = 0.0f;
        std::memcpy(&port, static_cast<const std::int32_t*>(portsAt) + k, sizeof port);
        std::memcpy(&value, static_cast<const float*>(valuesAt) + k, sizeof value);
        // Tested while still signed, as -1 would become 4294967295 when cast. One bad port drops
        // the whole message, including the pairs already read; a port named twice is kept twice,
        // in order.
        if (port < 0 || port >= static_cast<std::int32_t>(paramCount))
            return std::nullopt;
        read.add(static_cast<std::uint32_t>(port), value);
    }
    return read;
}

bool writeEditor(LV2_Atom_Forge& forge, const Urids& urids, const Mini::PanelSetting& setting)
{
    LV2_Atom_Forge_Frame frame{};
    if (!lv2_atom_forge_object(&forge, &frame, 0, urids.editor))
        return false; // no frame pushed
    // The forge returns 0 for a write that does not fit, and && then skips the rest.
    const bool written = lv2_atom_forge_key(&forge, urids.look) && lv2_atom_forge_int(&forge, setting.look) &&
                         lv2_atom_forge_key(&forge, urids.zoom) && lv2_atom_forge_double(&forge, setting.zoom);
    // Popped after a failed write too: the forge holds a pointer to this frame, which is gone once
    // the function returns.
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

namespace {

// An object without properties, for messages whose type says everything.
bool writeNotice(LV2_Atom_Forge& forge, LV2_URID type)
{
    LV2_Atom_Forge_Frame frame{};
    if (!lv2_atom_forge_object(&forge, &frame, 0, type))
        return false;
    lv2_atom_forge_pop(&forge, &frame);
    return true;
}

} // namespace

bool writeEditorWanted(LV2_Atom_Forge& forge, const Urids& urids) { return writeNotice(forge, urids.editorWanted); }

bool writeControls(LV2_Atom_Forge& forge, const Urids& urids, const ControlValues& changed)
{
    // The Int vector needs signed elements, so the ports are copied; only the first changed.count
    // entries are set, and only those are written.
    std::int32_t ports[paramCount];
    for (std::uint32_t k = 0; k < changed.count; ++k)
        ports[k] = static_cast<std::int32_t>(changed.ports[k]);
    LV2_Atom_Forge_Frame frame{};
    if (!lv2_atom_forge_object(&forge, &frame, 0, urids.controls))
        return false;
    // With 3 changed ports each vector takes 8 bytes of atom header, 8 of body header and 12 of
    // elements, padded from 28 to 32; its size field says 20, from which vectorOf() gets the 3
    // back.
    const bool written = lv2_atom_forge_key(&forge, urids.ports) &&
                         lv2_atom_forge_vector(&forge, sizeof(std::int32_t), urids.atomInt, changed.count, ports) &&
                         lv2_atom_forge_key(&forge, urids.values) &&
                         lv2_atom_forge_vector(&forge, sizeof(float), urids.atomFloat, changed.count, changed.values);
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

bool writeStateChanged(LV2_Atom_Forge& forge, const Urids& urids) { return writeNotice(forge, urids.stateChanged); }

} // namespace lv2editor
