#include "lv2/EditorState.h"

#include <lv2/atom/util.h>

#include <cstring>

namespace lv2editor {

EditorState::EditorState(LV2_URID_Map* hostMap) : map(hostMap)
{
    if (!map)
        return;
    urids.emplace(*map);
    lv2_atom_forge_init(&forge, map);
}

Setting EditorState::setting() const { return {look.load(), zoom.load()}; }

void EditorState::set(const Setting& s)
{
    look.store(s.look);
    zoom.store(s.zoom);
}

void EditorState::run()
{
    if (!urids)
        return;
    if (control)
        LV2_ATOM_SEQUENCE_FOREACH(control, event)
        {
            if (const std::optional<Setting> s = readEditor(event->body, *urids))
                set(*s);
            else if (isEditorWanted(event->body, *urids))
                wanted = true;
        }
    if (!notify)
        return;
    // The host gives the port's capacity as the sequence's size. The sequence starts empty, and
    // the setting goes in only whole, so a port without room for it never gets part of an event.
    const std::uint32_t capacity = notify->atom.size + static_cast<std::uint32_t>(sizeof(LV2_Atom));
    notify->atom.size = sizeof(LV2_Atom_Sequence_Body);
    notify->atom.type = urids->atomSequence;
    notify->body = {};
    if (!(wanted || restored.exchange(false)))
        return;
    if (tell(setting(), capacity))
        wanted = false;
    else if (!wanted)
        restored.store(true); // told at a later block, when the port has room
}

bool EditorState::tell(const Setting& s, std::uint32_t capacity)
{
    std::uint64_t message[16]; // aligned for atoms, and larger than the message
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(message), sizeof message);
    if (!writeEditor(forge, *urids, s))
        return false;
    const auto* atom = reinterpret_cast<const LV2_Atom*>(message);
    const std::uint32_t eventSize = static_cast<std::uint32_t>(sizeof(LV2_Atom_Event)) + lv2_atom_pad_size(atom->size);
    if (capacity < sizeof(LV2_Atom_Sequence) + eventSize)
        return false;
    auto* event = reinterpret_cast<LV2_Atom_Event*>(notify + 1);
    event->time.frames = 0;
    std::memcpy(&event->body, atom, lv2_atom_total_size(atom));
    notify->atom.size += eventSize;
    return true;
}

LV2_State_Status EditorState::save(LV2_State_Store_Function store, LV2_State_Handle handle) const
{
    if (!urids || !store)
        return LV2_STATE_SUCCESS;
    const Setting s = setting();
    constexpr std::uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    const LV2_State_Status lookSaved = store(handle, urids->look, &s.look, sizeof s.look, urids->atomInt, flags);
    if (lookSaved != LV2_STATE_SUCCESS)
        return lookSaved;
    return store(handle, urids->zoom, &s.zoom, sizeof s.zoom, urids->atomDouble, flags);
}

LV2_State_Status EditorState::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (!urids || !retrieve)
        return LV2_STATE_SUCCESS;
    Setting s = setting();
    std::size_t size = 0;
    std::uint32_t type = 0, flags = 0;
    const void* savedLook = retrieve(handle, urids->look, &size, &type, &flags);
    if (savedLook)
    {
        if (type != urids->atomInt || size != sizeof s.look)
            return LV2_STATE_ERR_BAD_TYPE;
        std::memcpy(&s.look, savedLook, sizeof s.look);
    }
    const void* savedZoom = retrieve(handle, urids->zoom, &size, &type, &flags);
    if (savedZoom)
    {
        if (type != urids->atomDouble || size != sizeof s.zoom)
            return LV2_STATE_ERR_BAD_TYPE;
        std::memcpy(&s.zoom, savedZoom, sizeof s.zoom);
    }
    if (!savedLook && !savedZoom)
        return LV2_STATE_SUCCESS;
    if (!s.valid())
        return LV2_STATE_ERR_BAD_TYPE;
    set(s);
    restored.store(true);
    return LV2_STATE_SUCCESS;
}

} // namespace lv2editor
