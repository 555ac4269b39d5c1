/*
 * Finds the connected ports whose value differs, bit for bit, from the one last told, and sends
 * them together in one message.
 */
#include "lv2/ControlReport.h"

namespace lv2editor {

ControlReport::ControlReport(LV2_URID_Map* map)
{
    if (!map)
        return;
    urids.emplace(*map);
    lv2_atom_forge_init(&forge, map);
}

void ControlReport::run(const float* const (&params)[paramCount], NotifyPort& notify)
{
    if (!urids)
        return;
    ControlValues changed;
    for (std::uint32_t id = 0; id < paramCount; ++id)
        if (params[id] && !(known[id] && Mini::sameBits(*params[id], told[id])))
            changed.add(id, *params[id]);
    // When the port refuses the message, told and known stay as they are, so later blocks find
    // these differences again.
    if (changed.count == 0 || !notify.add(forge, [&](LV2_Atom_Forge& f) { return writeControls(f, *urids, changed); }))
        return;
    for (std::uint32_t k = 0; k < changed.count; ++k)
    {
        told[changed.ports[k]] = changed.values[k];
        known[changed.ports[k]] = true;
    }
}

} // namespace lv2editor
