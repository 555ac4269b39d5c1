#include "processor/Processor.h"

#include "params/ClassIds.h"
#include "vst3/Boundary.h"
#include "vst3/EditMessage.h"
#include "vst3/ProcessorState.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <limits>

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

struct QueueTable
{
    ParamQueueCursor entries[Processor::maxParamQueues];
    int count = 0;

    void gather(IParameterChanges* changes)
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

    // The offset of the earliest point not yet applied; past every block when none is left.
    int32 nextDue() const
    {
        int32 due = std::numeric_limits<int32>::max();
        for (int e = 0; e < count; ++e)
            if (entries[e].nextIndex < entries[e].pointCount)
                due = std::min(due, entries[e].pendingOffset);
        return due;
    }

    // Applies every point due at `sample` (a point holds from its own offset on); the last
    // point applied for a parameter stands.
    void applyDue(int32 sample, ParamValues& targets)
    {
        for (int e = 0; e < count; ++e)
        {
            ParamQueueCursor& c = entries[e];
            while (c.nextIndex < c.pointCount && c.pendingOffset <= sample)
            {
                const ParamID id = c.queue->getParameterId();
                if (Mini::isParam(id))
                    targets[id] = Mini::quantize(id, Mini::clamp01(c.pendingValue));
                if (++c.nextIndex < c.pointCount)
                    c.queue->getPoint(c.nextIndex, c.pendingOffset, c.pendingValue);
            }
        }
    }
};

template <typename Sample> Sample* const* channelsOf(const AudioBusBuffers& bus);
template <> float* const* channelsOf<float>(const AudioBusBuffers& bus) { return bus.channelBuffers32; }
template <> double* const* channelsOf<double>(const AudioBusBuffers& bus) { return bus.channelBuffers64; }

// The filter's working buffers live on the stack, this many frames at a time.
constexpr int32 chunkFrames = 128;

// What a missing input channel reads as.
template <typename Sample> struct Silence
{
    static constexpr Sample frames[chunkFrames] = {};
};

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

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup)
{
    std::lock_guard<std::mutex> lock(hostSide);
    stopped();
    requestedRateHz.store(setup.sampleRate, std::memory_order_relaxed);
    request(newSampleRate | resetSignalPath);
    const tresult result = AudioEffect::setupProcessing(setup);
    tailSamples.store(oneSecondAt(processSetup.sampleRate), std::memory_order_relaxed);
    return result;
}

tresult PLUGIN_API Processor::setActive(TBool state)
{
    std::lock_guard<std::mutex> lock(hostSide);
    stopped();
    request(resetSignalPath);
    return AudioEffect::setActive(state);
}

// Hosts may call this on the audio thread: no lock here.
tresult PLUGIN_API Processor::setProcessing(TBool state)
{
    if (state)
        processingOn.store(true);
    else
        stopped();
    request(resetSignalPath);
    return kResultOk;
}

void Processor::stopped()
{
    processingOn.store(false);
    stops.fetch_add(1);
}

bool Processor::isProcessing() const { return processingOn.load() || blockBegunUnder.load() == stops.load(); }

// The release pairs with the acquire in takeHostRequests, which so sees the rate stored before.
void Processor::request(unsigned what) { requests.fetch_or(what, std::memory_order_release); }

void Processor::takeHostRequests()
{
    if (loads.take())
    {
        const Snapshot& load = loads.read();
        targets = load.values;
        filter.jumpTo(load.values);
        appliedLoad = load.loadNumber;
    }
    const unsigned asked = requests.exchange(0, std::memory_order_acquire);
    if (asked & newSampleRate)
        filter.setSampleRate(requestedRateHz.load(std::memory_order_relaxed));
    if (asked & resetSignalPath)
        filter.reset(targets);
}

const ParamValues& Processor::currentValues()
{
    // The audio thread's latest values, unless values handed over since have not reached it yet.
    published.take();
    const Snapshot& processed = published.read();
    return processed.loadNumber < lastLoad.loadNumber ? lastLoad.values : processed.values;
}

void Processor::handOver(const ParamValues& values)
{
    lastLoad = {values, lastLoad.loadNumber + 1};
    loads.write() = lastLoad;
    loads.publish();
}

tresult PLUGIN_API Processor::getState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    ParamValues values{};
    {
        std::lock_guard<std::mutex> lock(hostSide);
        values = currentValues();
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
    handOver(scratch);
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
    ParamValues values = currentValues();
    values[edit.id] = Mini::quantize(edit.id, Mini::clamp01(edit.value));
    handOver(values);
    return kResultOk;
}

template <typename Sample> void Processor::processAudio(ProcessData& data)
{
    QueueTable queues;
    queues.gather(data.inputParameterChanges);

    if (data.numSamples == 0) // flush: parameters only
    {
        queues.applyDue(0, targets);
        return;
    }

    // Bus 0 only; a missing bus, channel array or channel reads as silence / is not written.
    const AudioBusBuffers* in = (data.numInputs > 0 && data.inputs) ? &data.inputs[0] : nullptr;
    Sample* const* inChannels = in && in->numChannels > 0 ? channelsOf<Sample>(*in) : nullptr;
    const AudioBusBuffers* out = (data.numOutputs > 0 && data.outputs) ? &data.outputs[0] : nullptr;
    Sample* const* outChannels = out && out->numChannels > 0 ? channelsOf<Sample>(*out) : nullptr;
    const bool monoIn = inChannels && in->numChannels == 1;
    // The two channels the filter hears and bypass passes on: a mono bus's one channel twice.
    const Sample* dry[2] = {inChannels ? inChannels[0] : nullptr, inChannels ? inChannels[monoIn ? 0 : 1] : nullptr};

    // Between two parameter points the targets hold still, so the filter runs on whole spans,
    // a stack-sized chunk at a time.
    double mono[chunkFrames];
    double wet[chunkFrames];
    for (int32 spanStart = 0, spanEnd; spanStart < data.numSamples; spanStart = spanEnd)
    {
        queues.applyDue(spanStart, targets);
        spanEnd = std::min(queues.nextDue(), data.numSamples);
        const bool bypass = Mini::isOn(targets[Mini::Bypass]);
        // k + frames never passes spanEnd, so the count cannot overflow even at INT32_MAX.
        for (int32 k = spanStart, frames; k < spanEnd; k += frames)
        {
            frames = std::min(spanEnd - k, chunkFrames);
            const Sample* x0 = dry[0] ? dry[0] + k : Silence<Sample>::frames;
            const Sample* x1 = dry[1] ? dry[1] + k : Silence<Sample>::frames;
            for (int j = 0; j < frames; ++j)
                mono[j] = (static_cast<double>(x0[j]) + static_cast<double>(x1[j])) * 0.5;
            filter.process(mono, wet, frames, targets);

            for (int32 c = 0; outChannels && c < out->numChannels; ++c)
                if (Sample* channel = outChannels[c])
                {
                    Sample* o = channel + k;
                    const Sample* source = c == 0 ? x0 : x1;
                    if (!bypass)
                        for (int j = 0; j < frames; ++j)
                            o[j] = static_cast<Sample>(wet[j]);
                    else if (source != o) // processing in place leaves nothing to copy
                        std::copy_n(source, frames, o);
                }
        }
    }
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
    takeHostRequests();
    if (data.symbolicSampleSize == kSample64)
        processAudio<double>(data);
    else
        processAudio<float>(data);
    published.write() = {targets, appliedLoad};
    published.publish();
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
            meter->addPoint(lastSample, filter.meter(), pointIndex);
        }
    }
    return kResultOk;
}
