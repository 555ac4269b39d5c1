#include "processor/Processor.h"

#include "params/ClassIds.h"
#include "vst3/Boundary.h"
#include "vst3/EditMessage.h"
#include "vst3/ProcessorState.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// One host queue during one block: the point that falls due next, read ahead.
struct ParamQueueCursor
{
    IParamValueQueue* queue;
    int32 nextIndex;
    int32 pointCount;
    int32 pendingOffset;
    ParamValue pendingValue;
};

// A block's parameter queues as the engine reads them: due points queue by queue, each queue's
// in its own order.
class QueuePoints final : public engine::ParamPoints
{
public:
    explicit QueuePoints(IParameterChanges* changes)
    {
        if (!changes)
            return;
        for (int32 i = 0; i < changes->getParameterCount(); ++i)
        {
            if (count == Processor::maxParamQueues)
                return;
            IParamValueQueue* q = changes->getParameterData(i);
            if (!q)
                continue;
            const int32 points = q->getPointCount();
            if (points == 0)
                continue;
            ParamQueueCursor& c = entries[count++];
            c = {q, 0, points, 0, 0.0};
            q->getPoint(0, c.pendingOffset, c.pendingValue);
        }
    }

    int32 nextOffset() const override
    {
        int32 due = none;
        for (int e = 0; e < count; ++e)
            if (entries[e].nextIndex < entries[e].pointCount)
                due = std::min(due, entries[e].pendingOffset);
        return due;
    }

    bool takeDue(int32 sample, engine::ParamPoint& point) override
    {
        for (; scanned < count; ++scanned)
        {
            ParamQueueCursor& c = entries[scanned];
            if (c.nextIndex < c.pointCount && c.pendingOffset <= sample)
            {
                point = {c.queue->getParameterId(), c.pendingValue};
                if (++c.nextIndex < c.pointCount)
                    c.queue->getPoint(c.nextIndex, c.pendingOffset, c.pendingValue);
                return true;
            }
        }
        scanned = 0; // the next call starts a new pass
        return false;
    }

private:
    ParamQueueCursor entries[Processor::maxParamQueues];
    int count = 0;
    int scanned = 0; // the queue the current pass has reached
};

template <typename Sample> Sample* const* channelsOf(const AudioBusBuffers& bus);
template <> float* const* channelsOf<float>(const AudioBusBuffers& bus) { return bus.channelBuffers32; }
template <> double* const* channelsOf<double>(const AudioBusBuffers& bus) { return bus.channelBuffers64; }

bool isSupportedArrangement(SpeakerArrangement a) { return a == SpeakerArr::kStereo || a == SpeakerArr::kMono; }

// One second of tail at the host's own rate (not the guarded working rate). A rate that no
// uint32 can hold (NaN, negative, huge) would make the conversion undefined: no tail then.
uint32 oneSecondAt(double rateHz)
{
    if (!(rateHz >= 0.0 && rateHz < 4294967296.0))
        return 0;
    return static_cast<uint32>(rateHz);
}

} // namespace

Processor::Processor() : tailSamples(oneSecondAt(processSetup.sampleRate)) { setControllerClass(controllerID); }

FUnknown* Processor::create(void* /*context*/)
{
    return withoutExceptions(nullptr, []() -> FUnknown* { return static_cast<IAudioProcessor*>(new Processor); });
}

tresult PLUGIN_API Processor::initialize(FUnknown* context)
{
    // The base refuses a second initialize only when it was given a context.
    if (!audioInputs.empty())
        return kResultFalse;
    const tresult result = AudioEffect::initialize(context);
    if (result != kResultOk)
        return result;
    const tresult added = withoutExceptions(kOutOfMemory, [this]() -> tresult {
        addAudioInput(STR16("Input"), SpeakerArr::kStereo);
        addAudioOutput(STR16("Output"), SpeakerArr::kStereo);
        return kResultOk;
    });
    if (added != kResultOk)
        AudioEffect::terminate();
    return added;
}

tresult PLUGIN_API Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                 int32 numOuts)
{
    if (numIns != 1 || numOuts != 1 || !inputs || !outputs || inputs[0] != outputs[0] ||
        !isSupportedArrangement(inputs[0]))
        return kResultFalse;
    AudioBus* in = getAudioInput(0);
    AudioBus* out = getAudioOutput(0);
    if (!in || !out)
        return kResultFalse;
    in->setArrangement(inputs[0]);
    out->setArrangement(outputs[0]);
    return kResultTrue;
}

tresult PLUGIN_API Processor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return (symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64) ? kResultTrue : kResultFalse;
}

// Kept apart from processSetup, which setupProcessing rewrites on another thread.
uint32 PLUGIN_API Processor::getTailSamples() { return tailSamples.load(std::memory_order_relaxed); }

// The LFO runs free and nothing reads the transport, so hosts may leave the process context
// unfilled (and ProcessData::processContext null).
uint32 PLUGIN_API Processor::getProcessContextRequirements() { return 0; }

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup)
{
    std::lock_guard<std::mutex> lock(hostSide);
    stopped();
    effect.requestSampleRate(setup.sampleRate);
    const tresult result = AudioEffect::setupProcessing(setup);
    tailSamples.store(oneSecondAt(processSetup.sampleRate), std::memory_order_relaxed);
    return result;
}

tresult PLUGIN_API Processor::setActive(TBool state)
{
    std::lock_guard<std::mutex> lock(hostSide);
    stopped();
    effect.requestReset();
    return AudioEffect::setActive(state);
}

// Hosts may call this on the audio thread: no lock here.
tresult PLUGIN_API Processor::setProcessing(TBool state)
{
    if (state)
        processingOn.store(true);
    else
        stopped();
    effect.requestReset();
    return kResultOk;
}

void Processor::stopped()
{
    processingOn.store(false);
    stops.fetch_add(1);
}

bool Processor::isProcessing() const { return processingOn.load() || blockBegunUnder.load() == stops.load(); }

tresult PLUGIN_API Processor::getState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    ParamValues values{};
    {
        std::lock_guard<std::mutex> lock(hostSide);
        values = effect.values();
    }
    return writeState(state, values) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Processor::setState(IBStream* state)
{
    if (!state)
        return kResultFalse;
    ParamValues scratch{};
    if (!readState(state, scratch))
        return kResultFalse;
    std::lock_guard<std::mutex> lock(hostSide);
    effect.load(scratch);
    return kResultOk;
}

tresult PLUGIN_API Processor::queryInterface(const TUID iid, void** obj)
{
    if (!iid || !obj)
        return kInvalidArgument;
    return AudioEffect::queryInterface(iid, obj);
}

tresult PLUGIN_API Processor::getControllerClassId(TUID classId)
{
    if (!classId)
        return kInvalidArgument;
    return AudioEffect::getControllerClassId(classId);
}

tresult PLUGIN_API Processor::notify(IMessage* message)
{
    if (!message || !isEditMessage(*message))
        return answerMessage(message);
    ParamEdit edit{};
    if (!readEditMessage(*message, edit))
        return kResultFalse;
    std::lock_guard<std::mutex> lock(hostSide);
    if (isProcessing())
        return kResultOk;
    ParamValues values = effect.values();
    values[edit.id] = Mini::cleaned(edit.id, edit.value);
    effect.load(values);
    return kResultOk;
}

template <typename Sample> void Processor::processAudio(ProcessData& data)
{
    QueuePoints points(data.inputParameterChanges);
    // Bus 0 only.
    const AudioBusBuffers* in = (data.numInputs > 0 && data.inputs) ? &data.inputs[0] : nullptr;
    const AudioBusBuffers* out = (data.numOutputs > 0 && data.outputs) ? &data.outputs[0] : nullptr;
    effect.process<Sample>(in ? channelsOf<Sample>(*in) : nullptr, in ? in->numChannels : 0,
                           out ? channelsOf<Sample>(*out) : nullptr, out ? out->numChannels : 0, data.numSamples,
                           points);
}

// A block of any length is processed, also one longer than the set-up announced: some hosts
// exceed their announcement, and the host's buffers are what numSamples says they are.
tresult PLUGIN_API Processor::process(ProcessData& data)
{
    // A block counts as processing from its start: an edit message that arrives while it runs
    // is left to the host's queues, which bring it too, rather than taken with the values from
    // before the block, which would undo what the block's queues bring.
    if (data.numSamples != 0) // a flush moves parameters only: processing has not begun
    {
        const std::uint32_t stopsNow = stops.load();
        if (blockBegunUnder.load(std::memory_order_relaxed) != stopsNow)
            blockBegunUnder.store(stopsNow);
    }
    if (data.symbolicSampleSize == kSample64)
        processAudio<double>(data);
    else
        processAudio<float>(data);
    if (data.numSamples == 0)
        return kResultOk;

    if (data.numOutputs > 0 && data.outputs)
        data.outputs[0].silenceFlags = 0;

    if (IParameterChanges* changes = data.outputParameterChanges)
    {
        int32 queueIndex = 0;
        if (IParamValueQueue* meter = changes->addParameterData(Mini::ControlMeter, queueIndex))
        {
            int32 pointIndex = 0;
            // The block's last sample; sample 0 for a negative length (where n - 1 could overflow).
            const int32 lastSample = data.numSamples > 0 ? data.numSamples - 1 : 0;
            meter->addPoint(lastSample, effect.meter(), pointIndex);
        }
    }
    return kResultOk;
}
