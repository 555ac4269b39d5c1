// The panel's look and the size the user chose, as the LV2 plug-in keeps them for its UI: saved
// with the host's project through the state extension, and carried between the UI and the
// plug-in as atom messages on the plug-in's control and notify ports (the host passes them on).
// Never parameter values: the ports are the truth for those.
//
// Messages: an object of type Editor (properties look, an Int, and zoom, a Double) from the UI
// when the user changes either, and from the plug-in after a restore or when the UI asks with
// an object of type EditorWanted, as it does when it opens.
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

struct Setting
{
    std::int32_t look = Mini::Original;
    double zoom = Mini::defaultEditorZoom;
};

// The URIDs of the above and of the atom types they use.
struct Urids
{
    explicit Urids(LV2_URID_Map& map);

    LV2_URID atomObject, atomInt, atomDouble, atomSequence, eventTransfer;
    LV2_URID editor, editorWanted, look, zoom;
};

// A look and a zoom the panel can show: the look one of the three, the zoom within its bounds.
// Anything else, as from a damaged or foreign state, is refused.
bool isValid(std::int32_t look, double zoom);

// The setting an Editor object holds, if it is one with both properties, valid.
std::optional<Setting> readEditor(const LV2_Atom& atom, const Urids& urids);
bool isEditorWanted(const LV2_Atom& atom, const Urids& urids);

// Writes the message at the forge's position; false when its buffer is too small.
bool writeEditor(LV2_Atom_Forge& forge, const Urids& urids, const Setting& setting);
bool writeEditorWanted(LV2_Atom_Forge& forge, const Urids& urids);

} // namespace lv2editor
