#include "vst3/ControllerState.h"

#include "base/source/fstreamer.h"

using namespace Steinberg;

namespace {

// The zoom of the record after the twelve bytes, or the default when there is no usable one.
double recordedZoom(IBStreamer& in)
{
    int32 tag = 0;
    int32 version = 0;
    double zoom = 0;
    if (!in.readInt32(tag) || tag != ControllerState::zoomTag || !in.readInt32(version) ||
        version != ControllerState::zoomVersion || !in.readDouble(zoom) || !Mini::isEditorZoom(zoom))
        return Mini::defaultEditorZoom;
    return zoom;
}

} // namespace

ControllerState::Read readControllerState(IBStream* stream, Mini::PanelSetting& setting)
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
    setting = {look, recordedZoom(in)};
    return ControllerState::Read::Taken;
}

bool writeControllerState(IBStream* stream, const Mini::PanelSetting& setting)
{
    IBStreamer out(stream, kLittleEndian);
    if (!out.writeInt32(ControllerState::magic) || !out.writeInt32(ControllerState::version) ||
        !out.writeInt32(setting.look))
        return false;
    if (setting.zoom == Mini::defaultEditorZoom)
        return true;
    return out.writeInt32(ControllerState::zoomTag) && out.writeInt32(ControllerState::zoomVersion) &&
           out.writeDouble(setting.zoom);
}
