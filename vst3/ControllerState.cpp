#include "vst3/ControllerState.h"

#include "params/Mini.h"

#include "base/source/fstreamer.h"

using namespace Steinberg;

ControllerState::Read readControllerState(IBStream* stream, ControllerSettings& settings)
{
    IBStreamer in(stream, kLittleEndian);
    int32 magic = 0;
    if (!in.readInt32(magic))
        return ControllerState::Read::Nothing;
    int32 version = 0;
    int32 look = 0;
    if (!in.readInt32(version) || !in.readInt32(look) || magic != ControllerState::magic ||
        version != ControllerState::version || !Mini::isAppearance(look))
        return ControllerState::Read::Refused;
    settings.appearance = look;
    return ControllerState::Read::Taken;
}

bool writeControllerState(IBStream* stream, const ControllerSettings& settings)
{
    IBStreamer out(stream, kLittleEndian);
    return out.writeInt32(ControllerState::magic) && out.writeInt32(ControllerState::version) &&
           out.writeInt32(settings.appearance);
}
