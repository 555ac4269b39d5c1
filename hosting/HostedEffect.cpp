#include "hosting/HostedEffect.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

std::string ascii(const TChar* text)
{
    std::string out;
    for (; *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// 0.05, 8000, -24: a range end as a person writes it.
std::string shortNumber(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

bool sameLetters(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The settings as a host hands them over: one queue per parameter, one point at sample 0.
// Lives on the host's stack for one call, so reference counting is not used.
class SettingChanges : public IParameterChanges
{
public:
    explicit SettingChanges(const std::vector<HostedEffect::Setting>& settings)
    {
        for (const auto& [id, value] : settings)
            queues.push_back({id, value});
    }

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(queues.size()); }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<std::size_t>(index)] : nullptr;
    }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override { return nullptr; }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    struct Queue : IParamValueQueue
    {
        Queue(ParamID paramId, ParamValue v) : id(paramId), value(v) {}
        ParamID id;
        ParamValue value;

        ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return 1; }
        tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& v) override
        {
            if (index != 0)
                return kInvalidArgument;
            sampleOffset = 0;
            v = value;
            return kResultOk;
        }
        tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
        tresult PLUGIN_API queryInterface(const TUID, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    };
    std::vector<Queue> queues;
};

} // namespace

std::unique_ptr<HostedEffect> HostedEffect::create(PluginModule& module, std::string& error)
{
    std::unique_ptr<HostedEffect> effect(new HostedEffect);
    effect->factory = owned(module.getFactory());
    if (!effect->factory)
    {
        error = "the module has no plug-in factory";
        return nullptr;
    }
    effect->hostContext = std::make_unique<HostApplication>();

    int32 classIndex = 0;
    effect->component = owned(static_cast<IComponent*>(
        PluginModule::createFirst(*effect->factory, kVstAudioEffectClass, IComponent::iid, &classIndex)));
    FUnknownPtr<IPluginFactory2> factory2(effect->factory);
    if (!effect->component || !factory2 || factory2->getClassInfo2(classIndex, &effect->processorInfo) != kResultOk ||
        effect->component->initialize(effect->hostContext.get()) != kResultOk)
    {
        error = "the module offers no audio effect that starts";
        return nullptr;
    }
    effect->processor = FUnknownPtr<IAudioProcessor>(effect->component);

    // The processor names its controller by class ID.
    TUID controllerId{};
    IEditController* controller = nullptr;
    if (effect->component->getControllerClassId(controllerId) == kResultOk &&
        effect->factory->createInstance(controllerId, IEditController::iid, reinterpret_cast<void**>(&controller)) ==
            kResultOk)
        effect->controller = owned(controller);
    if (!effect->processor || !effect->controller ||
        effect->controller->initialize(effect->hostContext.get()) != kResultOk)
    {
        error = "the effect's processor or controller does not start";
        return nullptr;
    }

    FUnknownPtr<IConnectionPoint> componentPoint(effect->component);
    FUnknownPtr<IConnectionPoint> controllerPoint(effect->controller);
    if (componentPoint && controllerPoint)
    {
        componentPoint->connect(controllerPoint);
        controllerPoint->connect(componentPoint);
        effect->connected = true;
    }
    return effect;
}

HostedEffect::~HostedEffect()
{
    stop();
    if (connected)
    {
        FUnknownPtr<IConnectionPoint> componentPoint(component);
        FUnknownPtr<IConnectionPoint> controllerPoint(controller);
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
    }
    if (controller)
        controller->terminate();
    if (component)
        component->terminate();
}

bool HostedEffect::findParameter(const std::string& title, ParameterInfo& info, std::string& error)
{
    std::string known;
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        if (controller->getParameterInfo(i, info) != kResultOk || (info.flags & ParameterInfo::kIsReadOnly))
            continue;
        const std::string name = ascii(info.title);
        if (sameLetters(name, title))
            return true;
        known += (known.empty() ? "" : ", ") + name;
    }
    error = "unknown parameter '" + title + "' (parameters: " + known + ")";
    return false;
}

bool HostedEffect::readSetting(const ParameterInfo& info, const std::string& typed, ParamValue& normalized,
                               std::string& error)
{
    const std::string title = ascii(info.title);
    if (info.stepCount > 0)
    {
        std::string positions;
        for (int32 i = 0; i <= info.stepCount; ++i)
        {
            const ParamValue v = static_cast<double>(i) / info.stepCount;
            String128 text{};
            controller->getParamStringByValue(info.id, v, text);
            if (sameLetters(trimmed(typed), ascii(text)))
            {
                normalized = v;
                return true;
            }
            positions += (positions.empty() ? "" : ", ") + ascii(text);
        }
        error = "'" + typed + "' is not a position of " + title + " (positions: " + positions + ")";
        return false;
    }

    // A number, then nothing but the parameter's own unit.
    const std::string unit = ascii(info.units);
    const double lowest = controller->normalizedParamToPlain(info.id, 0.0);
    const double highest = controller->normalizedParamToPlain(info.id, 1.0);
    const std::string takes = title + " takes a number from " + shortNumber(lowest) + " to " + shortNumber(highest) +
                              (unit.empty() ? "" : " " + unit);
    char* end = nullptr;
    const double plain = std::strtod(typed.c_str(), &end);
    const std::string rest = trimmed(end);
    if (end == typed.c_str() || !std::isfinite(plain) || !(rest.empty() || sameLetters(rest, unit)))
    {
        error = "'" + typed + "' is not a value of " + title + ": " + takes;
        return false;
    }
    if (plain < lowest || plain > highest)
    {
        error = "'" + typed + "' is outside the range of " + title + ": " + takes;
        return false;
    }
    // The controller's own text entry turns the number into the value a host would send.
    std::basic_string<TChar> entry(typed.begin(), typed.end());
    if (controller->getParamValueByString(info.id, entry.data(), normalized) == kResultOk)
        return true;
    error = "the plug-in does not accept '" + typed + "' for " + title;
    return false;
}

bool HostedEffect::loadState(std::vector<char> bytes)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream(bytes.data(), static_cast<TSize>(bytes.size())));
    if (component->setState(stream) != kResultOk)
        return false;
    int64 position = 0;
    stream->seek(0, IBStream::kIBSeekSet, &position);
    controller->setComponentState(stream);
    return true;
}

bool HostedEffect::saveState(std::vector<char>& bytes)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    if (component->getState(stream) != kResultOk)
        return false;
    bytes.assign(stream->getData(), stream->getData() + stream->getSize());
    return true;
}

bool HostedEffect::setParameter(ParamID id, ParamValue normalized)
{
    if (controller->setParamNormalized(id, normalized) != kResultTrue)
        return false;
    if (running)
        nextBlockChanges.emplace_back(id, normalized);
    return true;
}

bool HostedEffect::start(int channels, double sampleRateHz, int maxBlockFrames, const std::vector<Setting>& settings,
                         std::string& error, bool doublePrecision)
{
    sampleSize = doublePrecision ? kSample64 : kSample32;
    if (processor->canProcessSampleSize(sampleSize) != kResultTrue)
    {
        error = std::string("the effect does not process ") + (doublePrecision ? "64" : "32") + "-bit samples";
        return false;
    }
    SpeakerArrangement arrangement = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    if (processor->setBusArrangements(&arrangement, 1, &arrangement, 1) != kResultTrue)
    {
        error = "the effect does not take " + std::to_string(channels) + " channel(s)";
        return false;
    }
    ProcessSetup setup{kOffline, sampleSize, maxBlockFrames, sampleRateHz};
    if (processor->setupProcessing(setup) != kResultOk || component->setActive(true) != kResultOk)
    {
        error = "the effect does not run at " + std::to_string(static_cast<int>(sampleRateHz)) + " Hz";
        return false;
    }
    processor->setProcessing(true);
    running = true;

    // The settings arrive as changes in a flush call (no audio), as when the user sets them
    // before playback; restarting processing then lets them stand from the first sample
    // instead of gliding there.
    SettingChanges changes(settings);
    ProcessData flush{};
    flush.processMode = kOffline;
    flush.symbolicSampleSize = sampleSize;
    flush.inputParameterChanges = &changes;
    processor->process(flush);
    processor->setProcessing(false);
    processor->setProcessing(true);
    return true;
}

void HostedEffect::process(float* const* inputs, float* const* outputs, int channels, int frames)
{
    AudioBusBuffers in{};
    in.numChannels = channels;
    in.channelBuffers32 = const_cast<float**>(inputs);
    AudioBusBuffers out{};
    out.numChannels = channels;
    out.channelBuffers32 = const_cast<float**>(outputs);
    process(in, out, frames);
}

void HostedEffect::process(double* const* inputs, double* const* outputs, int channels, int frames)
{
    AudioBusBuffers in{};
    in.numChannels = channels;
    in.channelBuffers64 = const_cast<double**>(inputs);
    AudioBusBuffers out{};
    out.numChannels = channels;
    out.channelBuffers64 = const_cast<double**>(outputs);
    process(in, out, frames);
}

void HostedEffect::process(AudioBusBuffers& in, AudioBusBuffers& out, int frames)
{
    SettingChanges changes(nextBlockChanges);
    nextBlockChanges.clear();

    ProcessData data{};
    data.processMode = kOffline;
    data.symbolicSampleSize = sampleSize;
    data.inputParameterChanges = &changes;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    processor->process(data);
}

void HostedEffect::stop()
{
    if (!running)
        return;
    processor->setProcessing(false);
    component->setActive(false);
    running = false;
}
