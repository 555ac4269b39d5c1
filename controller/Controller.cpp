#include "controller/Controller.h"

#include "editor/MiniEditor.h"
#include "params/Mini.h"
#include "params/ValueText.h"
#include "vst3/Boundary.h"
#include "vst3/ControllerState.h"
#include "vst3/EditMessage.h"
#include "vst3/ProcessorState.h"

#include "pluginterfaces/base/ustring.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Host strings are String128: 128 UTF-16 code units including the terminator.
constexpr int32 hostStringSize = 128;

} // namespace

FUnknown* Controller::create(void* /*context*/)
{
    return withoutExceptions(nullptr, []() -> FUnknown* { return static_cast<IEditController*>(new Controller); });
}

tresult PLUGIN_API Controller::initialize(FUnknown* context)
{
    // The base refuses a second initialize only when it was given a context.
    if (parameters.getParameterCount() > 0)
        return kResultFalse;
    const tresult result = EditController::initialize(context);
    if (result != kResultOk)
        return result;

    const tresult registered = withoutExceptions(kOutOfMemory, [this]() -> tresult {
        for (ParamID id = 0; id < paramCount; ++id)
        {
            const ParamSpec& row = Mini::specs[id];
            const int32 flags = id == Mini::Bypass ? ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass
                                                   : ParameterInfo::kCanAutomate;
            parameters.addParameter(UString128(row.name), UString128(row.unit), row.steps, row.defaultValue, flags,
                                    static_cast<int32>(id));
        }
        parameters.addParameter(UString128(Mini::meterTitle), nullptr, 0, Mini::meterDefault,
                                ParameterInfo::kIsReadOnly | ParameterInfo::kIsHidden, Mini::ControlMeter);
        return kResultOk;
    });
    if (registered != kResultOk)
        EditController::terminate();
    return registered;
}

tresult PLUGIN_API Controller::setComponentState(IBStream* state)
{
    if (!state)
        return kResultFalse;
    ParamValues values{};
    if (!readState(state, values))
        return kResultFalse;
    // The processor's own values: set on the base, so they are not sent back to it.
    for (ParamID id = 0; id < paramCount; ++id)
        EditController::setParamNormalized(id, values[id]);
    return kResultOk;
}

tresult PLUGIN_API Controller::getState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    return writeControllerState(state, panel) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Controller::setState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    return readControllerState(state, panel) == ControllerState::Read::Refused ? kResultFalse : kResultOk;
}

tresult PLUGIN_API Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    if (!hasText(id))
        return EditController::getParamStringByValue(id, valueNormalized, string);
    if (!string)
        return kInvalidArgument;
    if (Mini::isParam(id))
    {
        UString(string, hostStringSize).fromAscii(Mini::valueText(id, valueNormalized).data());
        return kResultOk;
    }
    // The meter's value as the base prints it ("%.*f" at the parameter's precision), but cut
    // to the host's buffer: the base writes past it for large values.
    char text[hostStringSize];
    Mini::formatFixed(text, sizeof text, valueNormalized, getParameterObject(id)->getPrecision());
    UString(string, hostStringSize).fromAscii(text);
    return kResultOk;
}

tresult PLUGIN_API Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    if (!hasText(id))
        return EditController::getParamValueByString(id, string, valueNormalized);
    if (!string)
        return kInvalidArgument;
    // Each UTF-16 unit cut to 8 bits, so a malformed string reads as some ASCII text. (The
    // base's own conversion throws on a lone surrogate on Linux.)
    char text[hostStringSize];
    UString(string, hostStringSize).toAscii(text, hostStringSize);
    // The meter's plain value is its normalized value; like every value handed out, cleaned.
    const std::optional<double> value = Mini::isParam(id) ? Mini::parseValueText(id, text) : Mini::leadingNumber(text);
    if (!value)
        return kResultFalse;
    valueNormalized = Mini::clamp01(*value);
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
    return withoutExceptions(nullptr, [this]() -> IPlugView* {
        if (!panelPainter)
            panelPainter = std::make_shared<Hardware::Skin>();
        return new MiniEditor(this, panel, panelPainter);
    });
}

tresult PLUGIN_API Controller::queryInterface(const TUID iid, void** obj)
{
    if (!iid || !obj)
        return kInvalidArgument;
    return EditController::queryInterface(iid, obj);
}

tresult PLUGIN_API Controller::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    // The base indexes its container with std::vector::at, which throws past the end.
    if (paramIndex < 0 || paramIndex >= getParameterCount())
        return kResultFalse;
    return EditController::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API Controller::setParamNormalized(ParamID id, ParamValue value)
{
    // The base keeps a NaN as it comes.
    const tresult result = EditController::setParamNormalized(id, Mini::clamp01(value));
    if (result == kResultTrue)
        tellProcessor(id, getParamNormalized(id));
    return result;
}

tresult Controller::performEdit(ParamID id, ParamValue value)
{
    // Kept on the base, so that the processor hears of it here alone: once a step.
    const ParamValue cleaned = Mini::clamp01(value);
    EditController::setParamNormalized(id, cleaned);
    tellProcessor(id, cleaned);
    return EditController::performEdit(id, value);
}

void Controller::tellProcessor(ParamID id, ParamValue value)
{
    if (!Mini::isParam(id) || !getPeer())
        return;
    // A host's message, made through its IHostApplication; without one there is no message.
    IPtr<IMessage> message = owned(allocateMessage());
    if (message && writeEditMessage(*message, {id, value}))
        sendMessage(message);
}

tresult PLUGIN_API Controller::notify(IMessage* message) { return answerMessage(message); }

bool Controller::hasText(ParamID id)
{
    return Mini::isParam(id) || (id == Mini::ControlMeter && getParameterObject(id));
}
