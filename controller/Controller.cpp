#include "controller/Controller.h"

#include "params/ValueText.h"
#include "editor/MiniEditor.h"
#include "module/StateStream.h"
#include "params/Mini.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ustring.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Host strings are String128: 128 UTF-16 code units including the terminator.
constexpr int32 hostStringSize = 128;

} // namespace

FUnknown* Controller::create(void* /*context*/)
{
    return static_cast<IEditController*>(new Controller);
}

tresult PLUGIN_API Controller::initialize(FUnknown* context)
{
    const tresult result = EditController::initialize(context);
    if (result != kResultOk)
        return result;

    for (ParamID id = 0; id < paramCount; ++id)
    {
        const ParamSpec& row = Mini::specs[id];
        const int32 flags = id == Bypass ? ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass
                                         : ParameterInfo::kCanAutomate;
        parameters.addParameter(UString128(row.name), UString128(row.unit), row.steps, row.defaultValue,
                                flags, static_cast<int32>(id));
    }
    parameters.addParameter(UString128(Mini::meterTitle), nullptr, 0, Mini::meterDefault,
                            ParameterInfo::kIsReadOnly | ParameterInfo::kIsHidden, ControlMeter);
    return kResultOk;
}

tresult PLUGIN_API Controller::setComponentState(IBStream* state)
{
    if (!state)
        return kResultFalse;
    ParamValues values{};
    if (!readState(state, values))
        return kResultFalse;
    for (ParamID id = 0; id < paramCount; ++id)
        EditController::setParamNormalized(id, values[id]);
    return kResultOk;
}

tresult PLUGIN_API Controller::getState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    IBStreamer out(state, kLittleEndian);
    if (!out.writeInt32(stateMagic) || !out.writeInt32(stateVersion) || !out.writeInt32(appearance))
        return kResultFalse;
    return kResultOk;
}

tresult PLUGIN_API Controller::setState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    IBStreamer in(state, kLittleEndian);
    int32 magic = 0;
    if (!in.readInt32(magic))
        return kResultOk; // shorter than four bytes: nothing was saved
    int32 version = 0;
    int32 look = 0;
    if (!in.readInt32(version) || !in.readInt32(look) || magic != stateMagic || version != stateVersion ||
        static_cast<uint32>(look) > Silver) // negative looks fail as huge unsigned values
        return kResultFalse;
    appearance = look;
    return kResultOk;
}

tresult PLUGIN_API Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    if (!Mini::isParam(id))
        return EditController::getParamStringByValue(id, valueNormalized, string);
    if (!string)
        return kInvalidArgument;
    UString(string, hostStringSize).fromAscii(Mini::valueText(id, valueNormalized).data());
    return kResultOk;
}

tresult PLUGIN_API Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    if (!Mini::isParam(id))
        return EditController::getParamValueByString(id, string, valueNormalized);
    if (!string)
        return kInvalidArgument;
    char text[hostStringSize];
    UString(string, hostStringSize).toAscii(text, hostStringSize);
    const std::optional<double> value = Mini::parseValueText(id, text);
    if (!value)
        return kResultFalse;
    valueNormalized = *value;
    return kResultOk;
}

ParamValue PLUGIN_API Controller::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    return Mini::isParam(id) ? Mini::toPlain(id, valueNormalized) : valueNormalized;
}

ParamValue PLUGIN_API Controller::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    return Mini::isParam(id) ? Mini::toNormalized(id, plainValue) : plainValue;
}

IPlugView* PLUGIN_API Controller::createView(FIDString name)
{
    if (!FIDStringsEqual(name, ViewType::kEditor))
        return nullptr;
    return new MiniEditor(this);
}
