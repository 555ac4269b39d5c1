// The controller state stream: the editor's settings the host keeps in its project,
// little-endian whatever the platform.
//
//   offset 0   int32   magic 0x4B414C49 ("KALI" read big-endian; stored bytes 49 4C 41 4B)
//   offset 4   int32   version 1
//   offset 8   int32   the panel look, a Mini::Appearance: 0, 1 or 2
// and, only when the editor's size is not the default, a record after them:
//   offset 12  int32   tag 0x4B414C5A ("KALZ" read big-endian)
//   offset 16  int32   record version 1
//   offset 20  double  the editor's zoom on top of the host's content scale (Mini::isEditorZoom)
//
// So a project with the default size holds exactly the 12 bytes every copy of the plug-in reads,
// and an older copy reads the look of a newer project and never looks past the twelfth byte.
// A stream shorter than four bytes (the empty one included) holds nothing saved; otherwise the
// first twelve bytes are read whole or refused whole, while a record that is cut short, foreign,
// of another version or out of range is only ignored: the editor then has its default size.
#pragma once

#include "params/PanelSetting.h"

#include "pluginterfaces/base/ibstream.h"

namespace ControllerState {

constexpr Steinberg::int32 magic = 0x4B414C49;
constexpr Steinberg::int32 version = 1;
constexpr int sizeBytes = 12;

constexpr Steinberg::int32 zoomTag = 0x4B414C5A;
constexpr Steinberg::int32 zoomVersion = 1;

enum class Read
{
    Taken,   // `setting` holds what the stream holds
    Nothing, // shorter than four bytes: nothing was saved, `setting` untouched
    Refused, // cut short, foreign or out of range: `setting` untouched
};

} // namespace ControllerState

ControllerState::Read readControllerState(Steinberg::IBStream* stream, Mini::PanelSetting& setting);

// Writes the whole stream, stopping at the first failed write. False when one failed.
bool writeControllerState(Steinberg::IBStream* stream, const Mini::PanelSetting& setting);
