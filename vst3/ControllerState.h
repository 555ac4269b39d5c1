// The controller state stream: the editor's settings the host keeps in its project, 12 bytes,
// little-endian whatever the platform.
//
//   offset 0   int32   magic 0x4B414C49 ("KALI" read big-endian; stored bytes 49 4C 41 4B)
//   offset 4   int32   version 1
//   offset 8   int32   the panel look, an Appearance: 0, 1 or 2
//
// Bytes after the twelfth are never read. A stream shorter than four bytes (the empty one
// included) holds nothing saved; any other stream is read whole or refused whole.
#pragma once

#include "pluginterfaces/base/ibstream.h"

namespace ControllerState {

constexpr Steinberg::int32 magic = 0x4B414C49;
constexpr Steinberg::int32 version = 1;
constexpr int sizeBytes = 12;

enum class Read
{
    Taken,   // `settings` holds what the stream holds
    Nothing, // shorter than four bytes: nothing was saved, `settings` untouched
    Refused, // cut short, foreign or out of range: `settings` untouched
};

} // namespace ControllerState

struct ControllerSettings
{
    Steinberg::int32 appearance;
};

ControllerState::Read readControllerState(Steinberg::IBStream* stream, ControllerSettings& settings);

// Writes the whole stream, stopping at the first failed write. False when one failed.
bool writeControllerState(Steinberg::IBStream* stream, const ControllerSettings& settings);
