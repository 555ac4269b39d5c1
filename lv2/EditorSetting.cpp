#include "lv2/EditorSetting.h"

#include <lv2/atom/util.h>

namespace lv2editor {

Urids::Urids(LV2_URID_Map& map)
    : atomObject(map.map(map.handle, LV2_ATOM__Object)), atomInt(map.map(map.handle, LV2_ATOM__Int)),
      atomDouble(map.map(map.handle, LV2_ATOM__Double)), atomSequence(map.map(map.handle, LV2_ATOM__Sequence)),
      eventTransfer(map.map(map.handle, LV2_ATOM__eventTransfer)), editor(map.map(map.handle, editorUri)),
      editorWanted(map.map(map.handle, editorWantedUri)), look(map.map(map.handle, lookUri)),
      zoom(map.map(map.handle, zoomUri))
{}

namespace {

const LV2_Atom_Object* objectOf(const LV2_Atom& atom, const Urids& urids, LV2_URID type)
{
    if (atom.type != urids.atomObject || atom.size < sizeof(LV2_Atom_Object_Body))
        return nullptr;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&atom);
    return object->body.otype == type ? object : nullptr;
}

} // namespace

std::optional<Setting> readEditor(const LV2_Atom& atom, const Urids& urids)
{
    const LV2_Atom_Object* object = objectOf(atom, urids, urids.editor);
    if (!object)
        return std::nullopt;
    const LV2_Atom* look = nullptr;
    const LV2_Atom* zoom = nullptr;
    lv2_atom_object_get(object, urids.look, &look, urids.zoom, &zoom, 0);
    if (!look || !zoom || look->type != urids.atomInt || look->size != sizeof(std::int32_t) ||
        zoom->type != urids.atomDouble || zoom->size != sizeof(double))
        return std::nullopt;
    const Setting s{reinterpret_cast<const LV2_Atom_Int*>(look)->body,
                    reinterpret_cast<const LV2_Atom_Double*>(zoom)->body};
    if (!s.valid())
        return std::nullopt;
    return s;
}

bool isEditorWanted(const LV2_Atom& atom, const Urids& urids)
{
    return objectOf(atom, urids, urids.editorWanted) != nullptr;
}

bool writeEditor(LV2_Atom_Forge& forge, const Urids& urids, const Setting& setting)
{
    LV2_Atom_Forge_Frame frame{};
    if (!lv2_atom_forge_object(&forge, &frame, 0, urids.editor))
        return false; // no frame pushed
    const bool written = lv2_atom_forge_key(&forge, urids.look) && lv2_atom_forge_int(&forge, setting.look) &&
                         lv2_atom_forge_key(&forge, urids.zoom) && lv2_atom_forge_double(&forge, setting.zoom);
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

bool writeEditorWanted(LV2_Atom_Forge& forge, const Urids& urids)
{
    LV2_Atom_Forge_Frame frame{};
    if (!lv2_atom_forge_object(&forge, &frame, 0, urids.editorWanted))
        return false;
    lv2_atom_forge_pop(&forge, &frame);
    return true;
}

} // namespace lv2editor
