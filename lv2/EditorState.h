// The panel's look and size as the LV2 plug-in keeps them (lv2/EditorSetting.h): set by the UI's
// messages, which run() takes from the control port, and by the state extension's restore; saved
// by its save; sent to the UI on the notify port after a restore and when the UI asks. A change
// the UI made also tells the host, with state:StateChanged, that its project has changed; a
// restore, which is the project's own setting, does not.
//
// Threads: run() on the audio thread; save and restore on the host's other threads, also while
// run() runs (hosts save state and load presets during playback). The setting is two atomic
// words, so neither side waits: a save that meets a change in between may pair the new look with
// the old size, both of them valid.
#pragma once

#include "lv2/EditorSetting.h"
#include "lv2/NotifyPort.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <optional>

namespace lv2editor {

class EditorState
{
public:
    // Without the host's URID map nothing is heard, sent or saved.
    explicit EditorState(LV2_URID_Map* map);

    void connectControl(const LV2_Atom_Sequence* port) { control = port; }
    // The plug-in starts to run: an open UI hears the setting at the first block.
    void activate() { untold.store(true); }

    // Audio thread: takes the UI's messages, and begins the block's notify port (null when not
    // connected) with what there is to say; without a URID map it writes nothing there. True
    // when a UI asked for the setting in this block, as it does when it opens.
    bool run(NotifyPort& notify, LV2_Atom_Sequence* port);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle) const;
    // All or nothing: a state with a look or size of the wrong type or out of range is refused
    // and changes nothing; one with neither (a preset) changes nothing either.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    Mini::PanelSetting setting() const;

private:
    void set(const Mini::PanelSetting& s);

    std::optional<Urids> urids;
    LV2_URID_Map* map;
    // Made once: making it asks the host's map for URIDs, which need not be real-time safe.
    LV2_Atom_Forge forge{};
    const LV2_Atom_Sequence* control = nullptr;
    std::atomic<std::int32_t> look{Mini::Original};
    std::atomic<double> zoom{Mini::defaultEditorZoom};
    // The UI has not heard the setting since the last restore or activation (a host may drop
    // the messages an open UI sent before the plug-in first ran, its question among them).
    std::atomic<bool> untold{false};
    bool changed = false; // audio thread: the UI changed it, and the host has not heard
    static_assert(std::atomic<double>::is_always_lock_free, "the audio thread must never wait");
};

} // namespace lv2editor
