// The input as a script of host calls on one processor (and the controller following its state):
// set-up with any rate, sample size and block limit, bus arrangements, activation, processing
// switches, blocks of any shape (missing buses, channels and pointers, in-place buffers, negative
// and huge lengths) with any samples and parameter points, state loads of any bytes, saves.
// Nothing may crash; a block answers kResultOk, or kInvalidArgument when it is longer than the
// set-up allows; finite input gives finite output; the meter point lies in [0, 1]; a save is
// always a stream the reader accepts.
#include "fuzz/Plugin.h"
#include "fuzz/Require.h"
#include "support/ByteStream.h"
#include "support/HostDoubles.h"
#include "vst3/ProcessorState.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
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
struct Host : Plugin
{
    int32 announcedMax = 1024; // the base's default until a set-up says otherwise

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
        if (audio->setupProcessing(setup) == kResultOk)
            announcedMax = setup.maxSamplesPerBlock;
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

    void saveAndFollow()
    {
        ByteStream saved;
        require(component->getState(&saved) == kResultOk && saved.bytes.size() == ProcessorState::sizeBytes,
                "a save writes the whole stream");
        ParamValues values{};
        saved.rewind();
        require(readState(&saved, values), "a save reads back");
        saved.rewind();
        require(controller->setComponentState(&saved) == kResultOk, "the controller follows a save");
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
        int32 numSamples = blockLength(in);
        if (numSamples > maxFrames && numSamples <= announcedMax)
            numSamples = maxFrames; // what our buffers hold; longer ones go out only to be refused
        const int32 frames = std::clamp(numSamples, 0, maxFrames);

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

        const tresult result = audio->process(data);
        if (data.numSamples > announcedMax)
        {
            require(result == kInvalidArgument && reports.count == 0, "a block longer than announced is refused");
            return;
        }
        require(result == kResultOk, "a block is processed");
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
        switch (in.ConsumeIntegralInRange(0, 9))
        {
        case 0: host.setUp(in); break;
        case 1: host.arrange(in); break;
        case 2: host.component->setActive(in.ConsumeBool()); break;
        case 3: host.audio->setProcessing(in.ConsumeBool()); break;
        case 4: host.loadState(in); break;
        case 5: host.saveAndFollow(); break;
        case 6:
            host.component->terminate();
            host.component->initialize(nullptr);
            break;
        default: host.process(in);
        }
    }
    host.saveAndFollow();
    return 0;
}
