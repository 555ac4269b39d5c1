// The processor state stream: 96 bytes, little-endian whatever the platform.
//
//   offset 0   int32   magic 0x4B414C31 ("KAL1" read big-endian; stored bytes 31 4C 41 4B)
//   offset 4   int32   version 1
//   offset 8   11 x double, the normalized values of IDs 0..10 in ID order
//
// One writer and one reader walk the same layout. The reader fills `values` as it goes, so a
// failure can leave a prefix overwritten: callers read into a scratch copy and apply it only
// when readState succeeds.
#pragma once

#include "params/Mini.h"

#include "pluginterfaces/base/ibstream.h"

namespace ProcessorState {

constexpr Steinberg::int32 magic = 0x4B414C31;
constexpr Steinberg::int32 version = 1;
constexpr int sizeBytes = 8 + 8 * paramCount;

} // namespace ProcessorState

// Reads magic, version and eleven values in [0, 1]; bytes after the 96th are left unread.
bool readState(Steinberg::IBStream* stream, ParamValues& values);

// Writes the whole stream, stopping at the first failed write. False when one failed.
bool writeState(Steinberg::IBStream* stream, const ParamValues& values);
