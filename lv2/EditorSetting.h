// The panel's look and the size the user chose, as the LV2 plug-in keeps them for its UI: saved
// with the host's project through the state extension, and carried between the UI and the
// plug-in as atom messages on the plug-in's control and notify ports (the host passes them on).
// Never parameter values: the ports are the truth for those.
//
// Messages: an object of type Editor (properties look, an Int, and zoom, a Double) from the UI
// when the user changes either, and from the plug-in after a restore or when the UI asks with
// an object of type EditorWanted, as it does when it opens. The plug-in also tells the UI the
// parameter ports' values that changed (an object of type Controls: ports, a Vector of Int, and
// values, a Vector of Float of the same length), since some hosts never pass them on themselves.
#pragma once

#include "params/Identity.h"
#include "params/Mini.h"

#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <optional>

namespace lv2editor {

constexpr const char* editorUri = KALMORO_LV2_URI "#Editor";
constexpr const char* editorWantedUri = KALMORO_LV2_URI "#EditorWanted";
constexpr const char* lookUri = KALMORO_LV2_URI "#look";
constexpr const char* zoomUri = KALMORO_LV2_URI "#zoom";
constexpr const char* controlsUri = KALMORO_LV2_URI "#Controls";
constexpr const char* portsUri = KALMORO_LV2_URI "#ports";
constexpr const char* valuesUri = KALMORO_LV2_URI "#values";

// The URIDs of the above and of the atom types they use.
struct Urids
{
    explicit Urids(LV2_URID_Map& map);

    LV2_URID atomObject, atomInt, atomFloat, atomDouble, atomVector, atomSequence, eventTransfer;
    LV2_URID editor, editorWanted, look, zoom;
    LV2_URID stateChanged; // the state extension's notice to the host
    LV2_URID controls, ports, values;
};

// Parameter ports and their plain values, as a Controls message carries them.
struct ControlValues
{
    std::uint32_t count = 0;
    std::uint32_t ports[paramCount] = {};
    float values[paramCount] = {};

    void add(std::uint32_t port, float value)
    {
        ports[count] = port;
        values[count++] = value;
    }
};

// The setting an Editor object holds, if it is one with both properties, valid.
std::optional<Mini::PanelSetting> readEditor(const LV2_Atom& atom, const Urids& urids);
bool isEditorWanted(const LV2_Atom& atom, const Urids& urids);
// The ports a Controls object holds, if it is a whole one: no more of them than parameter ports,
// each one of those, with a value each.
std::optional<ControlValues> readControls(const LV2_Atom& atom, const Urids& urids);

// Writes the message at the forge's position; false when its buffer is too small.
bool writeEditor(LV2_Atom_Forge& forge, const Urids& urids, const Mini::PanelSetting& setting);
bool writeEditorWanted(LV2_Atom_Forge& forge, const Urids& urids);
bool writeControls(LV2_Atom_Forge& forge, const Urids& urids, const ControlValues& changed);
// The state extension's state:StateChanged, for the host.
bool writeStateChanged(LV2_Atom_Forge& forge, const Urids& urids);

} // namespace lv2editor
