// The parameter ports' values as the plug-in tells its UI on the notify port (a Controls message,
// lv2/EditorSetting.h). Hosts pass a changed control port on to the UI (port_event) when they
// change it themselves, but not all do when a preset of theirs changes it: the plug-in, which
// sees every value, tells the UI those that changed since it last told it.
#pragma once

#include "lv2/EditorSetting.h"
#include "lv2/NotifyPort.h"

#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <iterator>
#include <optional>

namespace lv2editor {

class ControlReport
{
public:
    // Without the host's URID map nothing is told.
    explicit ControlReport(LV2_URID_Map* map);

    // Audio thread, after the block's other messages: of the ports' values in this block (a null
    // port is not connected), those unlike what was told last, in one message; what finds no
    // room now is told at a later block.
    void run(const float* const (&params)[paramCount], NotifyPort& notify);
    // A UI that has just opened hears every value at the next block.
    void tellAll() { std::fill(std::begin(known), std::end(known), false); }

private:
    std::optional<Urids> urids;
    LV2_Atom_Forge forge{};      // made once: making it asks the host's map for URIDs
    float told[paramCount] = {}; // each port's value as last told
    bool known[paramCount] = {}; // whether that port was told yet
};

} // namespace lv2editor
