// The input as a script of host calls on one processor and its connected controller: set-up with
// any rate, sample size and block limit, bus arrangements, activation, processing switches,
// blocks of any shape (missing buses, channels and pointers, holes in the parameter changes,
// in-place buffers, negative lengths and lengths beyond the announced maximum) with any samples
// and parameter points, state loads of any bytes, saves, values set on the controller by the host
// and by the editor, and messages of any kind to the processor.
// Nothing may crash; a block answers kResultOk; finite input gives finite output; the meter point
// lies in [0, 1]; a save is always a stream the reader accepts; a value set on the controller is
// saved at once while the processor does not process, and changes nothing while it does.
#include "fuzz/Require.h"
#include "support/ByteStream.h"
#include "support/HostDoubles.h"
#include "support/Vst3Plugin.h"
#include "vst3/EditMessage.h"
#include "vst3/ProcessorState.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::ByteStream;

namespace {

// Kept small so that one input runs in well under a millisecond.
constexpr int32 maxFrames = 256;
constexpr int maxChannels = 4;
constexpr int maxQueues = 6;
constexpr int maxPoints = 4;
constexpr std::int32_t outputFill = 0x7FC0DEAD; // a NaN pattern no processed sample has

double anyDouble(FuzzedDataProvider& in)
{
    const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double sampleRate(FuzzedDataProvider& in)
{
    const double rates[] = {44100,
                            48000,
                            96000,
                            192000,
                            8000,
                            7999,
                            22050,
                            1,
                            0,
                            -48000,
                            1e12,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    const std::size_t pick = in.ConsumeIntegralInRange<std::size_t>(0, std::size(rates));
    return pick < std::size(rates) ? rates[pick] : anyDouble(in);
}

int32 blockLength(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 7))
    {
    case 0: return in.ConsumeIntegral<int32>();
    case 1: return 0;
    default: return in.ConsumeIntegralInRange<int32>(1, maxFrames);
    }
}

SpeakerArrangement arrangement(FuzzedDataProvider& in)
{
    const SpeakerArrangement choices[] = {SpeakerArr::kStereo, SpeakerArr::kMono, SpeakerArr::k51, SpeakerArr::kEmpty};
    const std::size_t pick = in.ConsumeIntegralInRange<std::size_t>(0, std::size(choices));
    return pick < std::size(choices) ? choices[pick] : in.ConsumeIntegral<SpeakerArrangement>();
}

// One host: the processor and controller, and buffers for the largest block it sends.
struct Host : testhost::HostedVst3Plugin
{
    // Whether the processor processes, as the host knows it: switched on, or a block (not a
    // flush) ran since the last stop.
    bool processingOn = false;
    bool blockSinceStop = false;
    bool processing() const { return processingOn || blockSinceStop; }
    void stopped() { processingOn = blockSinceStop = false; }
    std::uint32_t nextBlockHoles = 0;

    void switchProcessing(bool on)
    {
        audio->setProcessing(on);
        if (on)
            processingOn = true;
        else
            stopped();
    }

    std::array<std::array<double, maxFrames>, maxChannels> in64{}, out64{};
    std::array<std::array<float, maxFrames>, maxChannels> in32{}, out32{};
    std::array<double*, maxChannels> inPtr64{}, outPtr64{};
    std::array<float*, maxChannels> inPtr32{}, outPtr32{};
    testhost::ParameterChanges changes, reports;

    void setUp(FuzzedDataProvider& in)
    {
        const int32 sizes[] = {kSample32, kSample64, 7};
        ProcessSetup setup{kRealtime, sizes[in.ConsumeIntegralInRange(0, 2)],
                           in.ConsumeBool() ? in.ConsumeIntegralInRange<int32>(-2, maxFrames)
                                            : in.ConsumeIntegral<int32>(),
                           sampleRate(in)};
        audio->setupProcessing(setup);
        stopped();
    }

    void arrange(FuzzedDataProvider& in)
    {
        SpeakerArrangement ins[2] = {arrangement(in), arrangement(in)};
        SpeakerArrangement outs[2] = {arrangement(in), arrangement(in)};
        audio->setBusArrangements(ins, in.ConsumeIntegralInRange(0, 2), outs, in.ConsumeIntegralInRange(0, 2));
    }

    void loadState(FuzzedDataProvider& in)
    {
        std::vector<std::uint8_t> bytes;
        if (in.ConsumeBool())
        {
            double values[paramCount];
            for (double& v : values)
                v = in.ConsumeBool() ? in.ConsumeProbability<double>() : anyDouble(in);
            bytes = testhost::stateBytes(values);
        }
        else
            bytes = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 100));
        ByteStream stream(bytes);
        component->setState(&stream);
    }

    ParamValues save()
    {
        ByteStream saved;
        require(component->getState(&saved) == kResultOk && saved.bytes.size() == ProcessorState::sizeBytes,
                "a save writes the whole stream");
        ParamValues values{};
        saved.rewind();
        require(readState(&saved, values), "a save reads back");
        return values;
    }

    void saveAndFollow()
    {
        ByteStream saved(testhost::stateBytes(save()));
        require(controller->setComponentState(&saved) == kResultOk, "the controller follows a save");
    }

    ParamID anyId(FuzzedDataProvider& in)
    {
        switch (in.ConsumeIntegralInRange(0, 3))
        {
        case 0: return Mini::ControlMeter;
        case 1: return in.ConsumeIntegral<ParamID>();
        default: return in.ConsumeIntegralInRange<ParamID>(0, paramCount);
        }
    }

    // A value set on the controller, by the host (setParamNormalized) or by the editor (a
    // gesture): saved at once while the processor does not process, changing nothing while it does.
    void edit(FuzzedDataProvider& in, bool byEditor)
    {
        const ParamID id = anyId(in);
        const double value = in.ConsumeBool() ? in.ConsumeProbability<double>() : anyDouble(in);
        ParamValues expected = save();
        if (Mini::isParam(id) && !processing())
            expected[id] = Mini::cleaned(id, value);
        if (byEditor)
        {
            controller->beginEdit(id);
            controller->performEdit(id, value);
            controller->endEdit(id);
        }
        else
            controller->setParamNormalized(id, value);
        const ParamValues now = save();
        for (int i = 0; i < paramCount; ++i)
            require(Mini::sameBits(now[i], expected[i]), "an edit is saved while not processing, and only then");
    }

    // Any message a host could pass on, edit messages with any attributes among them.
    void message(FuzzedDataProvider& in)
    {
        HostMessage message;
        const std::string text = in.ConsumeRandomLengthString(16);
        const FIDString ids[] = {EditMessage::messageId, "TextMessage", text.c_str()};
        message.setMessageID(ids[in.ConsumeIntegralInRange(0, 2)]);
        IAttributeList& attributes = *message.getAttributes();
        if (in.ConsumeBool())
            attributes.setInt(EditMessage::idKey, in.ConsumeBool() ? in.ConsumeIntegralInRange<int64>(-1, paramCount)
                                                                   : in.ConsumeIntegral<int64>());
        if (in.ConsumeBool())
            attributes.setFloat(EditMessage::valueKey, anyDouble(in));
        if (in.ConsumeBool())
        {
            std::basic_string<TChar> units;
            for (char c : in.ConsumeRandomLengthString(8))
                units += static_cast<TChar>(c);
            attributes.setString("Text", units.c_str());
        }
        const tresult result = componentPoint->notify(&message);
        require(result == kResultOk || result == kResultFalse, "a message is answered");
        save();
    }

    // Only the first `frames` samples: the ones a block of that length reads.
    void fillChannel(FuzzedDataProvider& in, int c, int32 frames, bool& finiteInput)
    {
        double* samples = in64[c].data();
        switch (in.ConsumeIntegralInRange(0, 3))
        {
        case 0: // silence
            std::fill_n(samples, frames, 0.0);
            break;
        case 1: // a sine
            for (int32 k = 0; k < frames; ++k)
                samples[k] = std::sin(0.05 * (k + c));
            break;
        case 2: // one repeated value of any kind
            std::fill_n(samples, frames, anyDouble(in));
            break;
        default: // sample by sample from the input
            for (int32 k = 0; k < frames; ++k)
                samples[k] = in.ConsumeFloatingPoint<double>();
        }
        for (int32 k = 0; k < frames; ++k)
        {
            in32[c][k] = static_cast<float>(samples[k]);
            finiteInput = finiteInput && std::isfinite(samples[k]) && std::isfinite(in32[c][k]);
        }
    }

    void addPoints(FuzzedDataProvider& in)
    {
        changes.clear();
        const int queues = in.ConsumeIntegralInRange(0, maxQueues);
        for (int q = 0; q < queues; ++q)
        {
            const ParamID id =
                in.ConsumeBool() ? in.ConsumeIntegralInRange<ParamID>(0, paramCount) : in.ConsumeIntegral<ParamID>();
            testhost::ValueQueue& queue = changes.extraQueue(id);
            const int points = in.ConsumeIntegralInRange(0, maxPoints);
            for (int p = 0; p < points; ++p)
                queue.add(in.ConsumeBool() ? in.ConsumeIntegralInRange<int32>(-1, maxFrames)
                                           : in.ConsumeIntegral<int32>(),
                          in.ConsumeBool() ? in.ConsumeProbability<double>() : anyDouble(in));
        }
    }

    void process(FuzzedDataProvider& in)
    {
        const bool wide = in.ConsumeBool();
        const int inChannels = in.ConsumeIntegralInRange(-1, maxChannels);
        const int outChannels = in.ConsumeIntegralInRange(-1, maxChannels);
        const bool inPlace = in.ConsumeBool();
        const std::uint8_t missing = in.ConsumeIntegral<std::uint8_t>(); // bit c: channel c's pointer absent
        // Longer than the set-up announced or not, a block is as long as our buffers at most.
        const int32 numSamples = std::min(blockLength(in), maxFrames);
        const int32 frames = std::max(numSamples, 0);

        bool finiteInput = true;
        for (int c = 0; c < maxChannels; ++c)
        {
            fillChannel(in, c, frames, finiteInput);
            for (int32 k = 0; k < frames; ++k)
            {
                std::memcpy(&out32[c][k], &outputFill, sizeof(float));
                out64[c][k] = static_cast<double>(out32[c][k]);
            }
            inPtr64[c] = (missing >> c) & 1 ? nullptr : in64[c].data();
            inPtr32[c] = (missing >> c) & 1 ? nullptr : in32[c].data();
            outPtr64[c] = (missing >> (c + 4)) & 1 ? nullptr : inPlace ? in64[c].data() : out64[c].data();
            outPtr32[c] = (missing >> (c + 4)) & 1 ? nullptr : inPlace ? in32[c].data() : out32[c].data();
        }
        addPoints(in);
        changes.holes = nextBlockHoles;
        nextBlockHoles = 0;
        reports.clear();

        AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = inChannels;
        outBus.numChannels = outChannels;
        inBus.channelBuffers64 = in.ConsumeIntegralInRange(0, 9) ? inPtr64.data() : nullptr;
        outBus.channelBuffers64 = in.ConsumeIntegralInRange(0, 9) ? outPtr64.data() : nullptr;
        if (!wide)
        {
            inBus.channelBuffers32 = inBus.channelBuffers64 ? inPtr32.data() : nullptr;
            outBus.channelBuffers32 = outBus.channelBuffers64 ? outPtr32.data() : nullptr;
        }
        ProcessData data{};
        data.symbolicSampleSize = wide ? kSample64 : kSample32;
        data.numSamples = numSamples;
        data.numInputs = in.ConsumeIntegralInRange(0, 3) ? 1 : 0;
        data.numOutputs = in.ConsumeIntegralInRange(0, 3) ? 1 : 0;
        data.inputs = in.ConsumeIntegralInRange(0, 9) ? &inBus : nullptr;
        data.outputs = in.ConsumeIntegralInRange(0, 9) ? &outBus : nullptr;
        data.inputParameterChanges = in.ConsumeIntegralInRange(0, 9) ? &changes : nullptr;
        data.outputParameterChanges = in.ConsumeIntegralInRange(0, 9) ? &reports : nullptr;

        require(audio->process(data) == kResultOk, "a block is processed");
        blockSinceStop = blockSinceStop || data.numSamples != 0; // a flush is not a block
        if (data.numSamples == 0 || !data.outputParameterChanges)
            return;
        require(reports.count == 1 && reports.queues[0].count == 1, "one meter point a block");
        const double meter = reports.queues[0].values[0];
        require(meter >= 0.0 && meter <= 1.0, "the meter lies in [0, 1]");
        require(reports.queues[0].offsets[0] == (data.numSamples > 0 ? data.numSamples - 1 : 0),
                "the meter sits on the last sample");

        if (!finiteInput || !data.outputs || data.numOutputs == 0 || !outBus.channelBuffers64)
            return;
        for (int c = 0; c < std::min(outChannels, maxChannels); ++c)
            for (int32 k = 0; k < data.numSamples; ++k)
            {
                const double s = wide ? (outPtr64[c] ? outPtr64[c][k] : 0.0) : (outPtr32[c] ? outPtr32[c][k] : 0.0f);
                require(std::isfinite(s), "finite input gives finite output");
            }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    Host host;
    while (in.remaining_bytes() > 0)
    {
        switch (in.ConsumeIntegralInRange(0, 15))
        {
        case 0: host.setUp(in); break;
        case 1: host.arrange(in); break;
        case 2:
            host.component->setActive(in.ConsumeBool());
            host.stopped();
            break;
        case 3: host.switchProcessing(in.ConsumeBool()); break;
        case 4: host.loadState(in); break;
        case 5: host.saveAndFollow(); break;
        case 6: // terminate drops the connection; a host connects again after initialize
            host.component->terminate();
            host.component->initialize(&host.hostApp);
            host.componentPoint->connect(host.controllerPoint);
            host.controllerPoint->connect(host.componentPoint);
            break;
        case 10: host.edit(in, false); break;
        case 11: host.edit(in, true); break;
        case 12: host.message(in); break;
        case 13: host.nextBlockHoles = in.ConsumeIntegral<std::uint8_t>(); break;
        default: host.process(in);
        }
    }
    host.saveAndFollow();
    return 0;
}
