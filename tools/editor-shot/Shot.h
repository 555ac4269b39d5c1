// What both editor-shot programs (main.cpp on Windows, X11Shot.cpp on Linux) share: the looks'
// file names, how a failure is told, and the look the controller would save.
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/common/memorystream.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace shot {

constexpr const char* lookNames[] = {"original", "vintage", "silver"};

inline int fail(const char* what)
{
    std::fprintf(stderr, "editor-shot: %s\n", what);
    return 1;
}

// The look the controller would save with the project: its state's third 32-bit field.
inline int savedLook(Steinberg::Vst::IEditController* controller)
{
    Steinberg::MemoryStream state;
    if (controller->getState(&state) != Steinberg::kResultOk || state.getSize() < 12)
        return -1;
    std::int32_t look = -1;
    std::memcpy(&look, state.getData() + 8, sizeof look); // little-endian, as on x86-64 and aarch64
    return look;
}

} // namespace shot
