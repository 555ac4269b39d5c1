/*
 * Holds the look and zoom between the UI's messages, the host's saved state and the notify port.
 * In run() the control messages are taken first, so that what is then sent already reflects them.
 * A notice or setting that finds no room leaves its flag, changed or untold, set for a later
 * block.
 */
#include "lv2/EditorState.h"

#include <lv2/atom/util.h>

#include <cstring>

namespace lv2editor {

// Without a map urids stays empty, which run(), save() and restore() test before anything else.
EditorState::EditorState(LV2_URID_Map* hostMap) : map(hostMap)
{
    if (!map)
        return;
    urids.emplace(*map);
    lv2_atom_forge_init(&forge, map);
}

Mini::PanelSetting EditorState::setting() const { return {look.load(), zoom.load()}; }

void EditorState::set(const Mini::PanelSetting& s)
{
    look.store(s.look);
    zoom.store(s.zoom);
}

bool EditorState::run(NotifyPort& notify, LV2_Atom_Sequence* port)
{
    if (!urids)
    {
        // A null port makes every later add() in this block return false.
        notify.begin(nullptr, 0);
        return false;
    }
    bool asked = false;
    if (control)
        LV2_ATOM_SEQUENCE_FOREACH(control, event)
        {
            if (const std::optional<Mini::PanelSetting> s = readEditor(event->body, *urids))
            {
                const Mini::PanelSetting before = setting();
                // A change still waiting to be reported stays pending, while a message that
                // repeats the current setting does not count as one.
                changed = changed || *s != before;
                set(*s);
            }
            else if (isEditorWanted(event->body, *urids))
            {
                asked = true;
            }
        }
    notify.begin(port, urids->atomSequence);
    if (changed && notify.add(forge, [this](LV2_Atom_Forge& f) { return writeStateChanged(f, *urids); }))
        changed = false;
    // The exchange stands first so that it clears the flag even when the UI asked; otherwise the
    // setting would go out again next block. It also precedes reading the setting, so a restore
    // arriving in between raises the flag anew.
    if (!(untold.exchange(false) || asked))
        return asked;
    // Asked or not, the UI hears the setting once.
    const Mini::PanelSetting s = setting();
    if (!notify.add(forge, [&](LV2_Atom_Forge& f) { return writeEditor(f, *urids, s); }))
        untold.store(true); // told at a later block, when the port has room
    return asked;
}

LV2_State_Status EditorState::save(LV2_State_Store_Function store, LV2_State_Handle handle) const
{
    if (!urids || !store)
        return LV2_STATE_SUCCESS;
    const Mini::PanelSetting s = setting();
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
    // Starting from the current setting lets a state with only one of the two properties keep the
    // other.
    Mini::PanelSetting s = setting();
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
    // Raised after set(), so a run() that sees the flag reads the restored values.
    untold.store(true);
    return LV2_STATE_SUCCESS;
}

} // namespace lv2editor
