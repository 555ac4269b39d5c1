// The processor as a host drives it: set-up, buses, sample-accurate parameter points, bypass,
// channel handling, missing pointers and the meter report. The audio is checked bit for bit
// against the plain transcription fed with the same parameter timeline.
#include "processor/Processor.h"
#include "params/ClassIds.h"
#include "support/ByteStream.h"
#include "support/PlainReference.h"
#include "support/ProcessorHarness.h"
#include "support/SavedValues.h"
#include "support/Text.h"
#include "vst3/EditMessage.h"
#include "vst3/ProcessorState.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::Block;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Depends on the sample index alone, so the same input can be generated again for another block.
// The amplitudes add up to 0.9, which keeps it below full scale.
double signal(int n) { return 0.6 * std::sin(0.031 * n) + 0.3 * std::sin(0.4 * n + 1.0); }

class ProcessorTest : public ::testing::Test
{
protected:
    // Members initialise in declaration order, so object has to stay ahead of the two pointers
    // that query their interfaces from it. owned() adopts the reference that create returns
    // without adding another.
    IPtr<FUnknown> object = owned(Processor::create(nullptr));
    FUnknownPtr<IComponent> component{object};
    FUnknownPtr<IAudioProcessor> audio{object};
    reference::PlainFilter plain;

    // A failed assertion here keeps the test body from running, so the tests can use component and
    // audio without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(component && audio);
        ASSERT_EQ(component->initialize(nullptr), kResultOk);
    }
    void TearDown() override { component->terminate(); }

    // Prepares the processor and the oracle together and resets the oracle, so both begin a
    // comparison from the same state. The 512 is the largest block length announced to the
    // processor.
    void setup(double rate, int32 sampleSize = kSample32)
    {
        ProcessSetup s{kRealtime, sampleSize, 512, rate};
        ASSERT_EQ(audio->setupProcessing(s), kResultOk);
        plain.setup(rate);
        plain.reset();
    }

    ParamValues targets() { return testhost::savedValues(*component); }

    // Every channel after the first carries -0.5 times the first, so the mono sum of a stereo pair
    // is a quarter of the signal. Swapped channels or a missing sum therefore change the expected
    // output.
    template <typename Sample> void fill(Block<Sample>& b, int start = 0)
    {
        for (int n = 0; n < b.frames; ++n)
            for (std::size_t c = 0; c < b.in.size(); ++c)
                b.in[c][n] = static_cast<Sample>(signal(start + n) * (c == 0 ? 1.0 : -0.5));
    }
};

TEST_F(ProcessorTest, busesFormatsTailAndController)
{
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
    BusInfo info{};
    ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
    EXPECT_EQ(testhost::ascii(info.name), "Input");
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(testhost::ascii(info.name), "Output");

    EXPECT_EQ(audio->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(audio->canProcessSampleSize(kSample64), kResultTrue);
    EXPECT_EQ(audio->canProcessSampleSize(7), kResultFalse);
    EXPECT_EQ(audio->getLatencySamples(), 0u);
    // The tail is one second expressed in samples. Before any setupProcessing call it corresponds
    // to 44100 Hz.
    EXPECT_EQ(audio->getTailSamples(), 44100u);
    setup(48000);
    EXPECT_EQ(audio->getTailSamples(), 48000u);
    setup(4000); // the filter falls back to 44100, the tail follows the host's rate
    EXPECT_EQ(audio->getTailSamples(), 4000u);
    // setup() also asserts that a NaN rate is accepted with kResultOk. Converting NaN to an
    // integer is undefined in C++, so the tail has to be a definite 0.
    setup(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(audio->getTailSamples(), 0u);

    // A TUID is a raw byte array, so it is wrapped in a FUID to compare contents instead of
    // addresses.
    TUID cid;
    ASSERT_EQ(component->getControllerClassId(cid), kResultOk);
    EXPECT_EQ(FUID::fromTUID(cid), controllerID);
}

TEST_F(ProcessorTest, acceptsOnlyEqualMonoOrStereoArrangements)
{
    SpeakerArrangement stereo = SpeakerArr::kStereo, mono = SpeakerArr::kMono, surround = SpeakerArr::k51;
    SpeakerArrangement two[2] = {stereo, stereo};
    // Each direction must have exactly one bus, both must have the same arrangement, and that
    // arrangement must be mono or stereo. Surround is refused even though its two sides match.
    struct Case
    {
        SpeakerArrangement* in;
        int32 nIn;
        SpeakerArrangement* out;
        int32 nOut;
        tresult expected;
    } cases[] = {
        {&stereo, 1, &mono, 1, kResultFalse},       {two, 2, &stereo, 1, kResultFalse},
        {&surround, 1, &surround, 1, kResultFalse}, {&stereo, 1, two, 2, kResultFalse},
        {nullptr, 1, &stereo, 1, kResultFalse},     {&stereo, 0, &stereo, 0, kResultFalse},
        {&mono, 1, &mono, 1, kResultTrue},          {&stereo, 1, &stereo, 1, kResultTrue},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(audio->setBusArrangements(c.in, c.nIn, c.out, c.nOut), c.expected);
        // Checked after refusals too: a rejected stereo-to-mono request must not leave one side
        // changed, so input and output have to agree after every call.
        SpeakerArrangement in = 0, out = 0;
        audio->getBusArrangement(kInput, 0, in);
        audio->getBusArrangement(kOutput, 0, out);
        EXPECT_EQ(in, out);
        if (c.expected == kResultTrue)
        {
            EXPECT_EQ(in, *c.in);
        }
    }
}

// Runs blocks through the processor and the oracle with the same timeline of points; the
// oracle receives each point's cleaned value at its offset.
TEST_F(ProcessorTest, pointsTakeEffectAtTheirSampleAndAudioMatchesTheOracle)
{
    setup(48000);
    Block<float> b(64, 2, 2);
    fill(b);
    b.changes->point(Mini::Centre, 5, 0.9);
    b.changes->point(Mini::Mode, 5, 0.2);       // snaps to Manual
    b.changes->point(Mini::Resonance, -3, 1.7); // negative offset: from sample 0, clamped to 1
    b.changes->point(Mini::Resonance, 40, nan); // -> 0
    // Offset 63 is the last sample of this block, so the point still affects the audio there and
    // remains stored afterwards.
    b.changes->point(Mini::Blend, 63, 1.0);
    b.changes->point(Mini::Blend, 64, 0.0); // beyond the block: never applied
    // Neither the meter nor the unknown id 42 is passed on to the oracle, so any effect of these
    // two points on the sound would break the comparison.
    b.changes->point(Mini::ControlMeter, 0, 0.0);
    b.changes->point(42, 0, 0.0);
    b.run(*audio);

    // Targets change before the sample is computed, so a point at offset 5 already shapes sample
    // 5. The negative offset is handled at sample 0.
    for (int n = 0; n < 64; ++n)
    {
        if (n == 0)
            plain.targets[Mini::Resonance] = 1.0;
        if (n == 5)
        {
            plain.targets[Mini::Centre] = 0.9;
            plain.targets[Mini::Mode] = 0.0;
        }
        if (n == 40)
            plain.targets[Mini::Resonance] = 0.0;
        if (n == 63)
            plain.targets[Mini::Blend] = 1.0;
        // Both channels are widened before they are added. A sum taken in float could round
        // differently and would spoil the bit-exact match; the result is narrowed once, at the
        // end.
        const double m = (static_cast<double>(b.in[0][n]) + static_cast<double>(b.in[1][n])) * 0.5;
        const float expected = static_cast<float>(plain.processSample(m));
        ASSERT_EQ(b.out[0][n], expected) << "sample " << n;
        ASSERT_EQ(b.out[1][n], expected) << "sample " << n;
    }
    // The stored values are those of the last point applied to each parameter: Resonance went to 1
    // and then 0, and Blend stays at 1 because its point at 64 was out of reach.
    const ParamValues t = targets();
    EXPECT_EQ(t[Mini::Centre], 0.9);
    EXPECT_EQ(t[Mini::Mode], 0.0);
    EXPECT_EQ(t[Mini::Resonance], 0.0);
    EXPECT_EQ(t[Mini::Blend], 1.0);
    EXPECT_EQ(b.outBus.silenceFlags, 0u);
}

// Both ways a value comes in: a point in a block, and the controller's edit message while the
// processor does not process.
TEST_F(ProcessorTest, incomingValuesAreCleanedAndSnapped)
{
    // sent is what goes in and stored is what must be read back. Continuous parameters are only
    // cleaned, while switches also snap, so Waveform 0.3 becomes 0.5 but Blend 0.37 stays as it
    // is.
    struct Case
    {
        Mini::ParamId id;
        double sent, stored;
    } cases[] = {
        {Mini::Depth, 1.7, 1.0},    {Mini::Depth, -0.2, 0.0}, {Mini::Depth, nan, 0.0},
        {Mini::Bypass, 0.49, 0.0},  {Mini::Bypass, 0.5, 1.0}, {Mini::Waveform, 0.3, 0.5},
        {Mini::Waveform, 0.8, 1.0}, {Mini::Range, 0.5, 1.0},  {Mini::Blend, 0.37, 0.37},
    };
    setup(48000);
    for (const Case& c : cases)
    {
        Block<float> b(16, 2, 2);
        b.changes->point(c.id, 3, c.sent);
        b.run(*audio);
        EXPECT_EQ(targets()[c.id], c.stored) << Mini::specs[c.id].name << " sent " << c.sent;
    }
    // From here no block is run: each edit must be visible in the stored values as soon as notify
    // returns.
    audio->setProcessing(false);
    for (const Case& c : cases)
    {
        HostMessage message;
        ASSERT_TRUE(writeEditMessage(message, {c.id, c.sent}));
        EXPECT_EQ(FUnknownPtr<IConnectionPoint>(object)->notify(&message), kResultOk);
        EXPECT_EQ(targets()[c.id], c.stored) << Mini::specs[c.id].name << " edited to " << c.sent;
    }
}

TEST_F(ProcessorTest, lastPointDueAtASampleStandsAndQueuesBeyond128AreIgnored)
{
    setup(48000);
    Block<float> b(32, 2, 2);
    // All three points fall on sample 4, so only their order can decide: 0.2 follows 0.1 within
    // the first queue, and 0.3 wins because its queue comes later.
    b.changes->point(Mini::Depth, 4, 0.1);
    b.changes->point(Mini::Depth, 4, 0.2);
    b.changes->extraQueue(Mini::Depth).add(4, 0.3); // a second queue for the same id, later in the list
    b.run(*audio);
    EXPECT_EQ(targets()[Mini::Depth], 0.3);

    Block<float> many(8, 2, 2);
    // Fills the limit with queues that all say 0.5, so the result depends solely on the one that
    // follows: 0.5 if it is ignored, 0.9 if it is read.
    for (int i = 0; i < Processor::maxParamQueues; ++i)
        many.changes->extraQueue(Mini::Blend).add(0, 0.5);
    many.changes->extraQueue(Mini::Blend).add(0, 0.9); // the 129th queue
    many.run(*audio);
    EXPECT_EQ(targets()[Mini::Blend], 0.5);
}

TEST_F(ProcessorTest, flushCallAppliesDuePointsOnly)
{
    setup(48000);
    Block<float> b(0, 2, 2);
    // The block has no frames, yet its channels get four real samples holding a marker, so that a
    // stray write would show. The pointers are set again because assign may have moved the
    // storage.
    b.out.assign(2, std::vector<float>(4, -99.f));
    b.outPointers = {b.out[0].data(), b.out[1].data()};
    b.outBus.channelBuffers32 = b.outPointers.data();
    b.changes->point(Mini::Depth, 0, 0.9);
    b.changes->point(Mini::Blend, -1, 0.1);
    // With zero frames only offsets of 0 or less are due, so this point is dropped and Centre
    // keeps its default.
    b.changes->point(Mini::Centre, 1, 0.1);
    b.run(*audio);
    const ParamValues t = targets();
    EXPECT_EQ(t[Mini::Depth], 0.9);
    EXPECT_EQ(t[Mini::Blend], 0.1);
    EXPECT_EQ(t[Mini::Centre], Mini::specs[Mini::Centre].defaultValue);
    EXPECT_EQ(b.out[0][0], -99.f);
    // Every silence bit is expected to be set, whereas a block with sounding output leaves them
    // all at 0.
    EXPECT_EQ(b.outBus.silenceFlags, ~0ull);
    EXPECT_EQ(b.reports->count, 0);
}

TEST_F(ProcessorTest, bypassPassesEachChannelThroughFromItsSample)
{
    setup(48000);
    Block<double> b(64, 2, 2);
    fill(b);
    b.changes->point(Mini::Bypass, 20, 1.0);
    b.run(*audio);
    for (int n = 0; n < 64; ++n)
    {
        const double m = (b.in[0][n] + b.in[1][n]) * 0.5;
        const double y = plain.processSample(m); // the filter keeps running under bypass
        // Before sample 20 both outputs carry the same filtered mono signal. From 20 on, each
        // repeats its own input at once, with no crossfade. The channels differ by a factor of
        // -0.5, so a swap or a mono mix would fail.
        if (n < 20)
        {
            ASSERT_EQ(b.out[0][n], y) << n;
            ASSERT_EQ(b.out[1][n], y) << n;
        }
        else
        {
            ASSERT_EQ(b.out[0][n], b.in[0][n]) << n;
            ASSERT_EQ(b.out[1][n], b.in[1][n]) << n;
        }
    }
}

// Which mono sum the filter sees for each bus shape, and what each output channel gets.
TEST_F(ProcessorTest, channelShapes)
{
    // mono states which sum the filter should receive, as a plain function pointer that the
    // capture-free lambdas convert to. A mono bus counts its channel twice and keeps full level,
    // while an absent second channel adds zero and halves it.
    struct Case
    {
        const char* name;
        int inChannels, outChannels;
        bool dropIn1;
        double (*mono)(double x0, double x1);
    } cases[] = {
        {"mono bus: full level", 1, 1, false, [](double x0, double) { return (x0 + x0) * 0.5; }},
        {"stereo", 2, 2, false, [](double x0, double x1) { return (x0 + x1) * 0.5; }},
        {"channel 1 missing: half level", 2, 2, true, [](double x0, double) { return x0 * 0.5; }},
        {"three outputs, extra input channel ignored", 3, 3, false,
         [](double x0, double x1) { return (x0 + x1) * 0.5; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        setup(48000, kSample64);
        Block<double> b(48, c.inChannels, c.outChannels);
        fill(b);
        // The bus still claims two channels; only the pointer is missing.
        if (c.dropIn1)
            b.inPointers[1] = nullptr;
        b.changes->point(Mini::Bypass, 0, 0.0); // the previous case left it on
        b.changes->point(Mini::Bypass, 24, 1.0);
        b.run(*audio);
        for (int n = 0; n < 48; ++n)
        {
            // x1 is what the outputs after the first get under bypass: channel 1 if present, a
            // copy of x0 on a mono bus, or 0 when the pointer is missing.
            const double x0 = b.in[0][n],
                         x1 = c.inChannels > 1 && !c.dropIn1 ? b.in[1][n] : (c.inChannels == 1 ? x0 : 0.0);
            const double y = plain.processSample(c.mono(x0, x1));
            for (int ch = 0; ch < c.outChannels; ++ch)
                ASSERT_EQ(b.out[ch][n], n < 24 ? y : (ch == 0 ? x0 : x1)) << "channel " << ch << " sample " << n;
        }
        // VST 3 expects setupProcessing on an inactive component, so each case ends inactive
        // before the next one calls setup().
        component->setActive(false);
    }
}

TEST_F(ProcessorTest, missingPointersReadAsSilenceAndAreNotWritten)
{
    setup(48000);
    Block<float> noInputs(32, 2, 2);
    // numInputs is left as it was, so the null array itself has to be noticed. The second block
    // covers the next level down: a bus that exists but has no channel array.
    noInputs.data.inputs = nullptr;
    noInputs.run(*audio);
    for (int n = 0; n < 32; ++n)
        ASSERT_EQ(noInputs.out[0][n], static_cast<float>(plain.processSample(0.0)));

    Block<float> gaps(32, 2, 2);
    fill(gaps);
    gaps.inBus.channelBuffers32 = nullptr;
    // Losing output 0 must not stop output 1 from being written. With both parameter lists null as
    // well, there are no points to read and nowhere to report the meter.
    gaps.outPointers[0] = nullptr;
    gaps.data.inputParameterChanges = nullptr;
    gaps.data.outputParameterChanges = nullptr;
    gaps.run(*audio);
    // The oracle is not reset between the two blocks, so it carries on from the first one just as
    // the processor does.
    for (int n = 0; n < 32; ++n)
        ASSERT_EQ(gaps.out[1][n], static_cast<float>(plain.processSample(0.0)));

    // With no buses at all there is no audio to compare, so only the return code is checked.
    Block<float> nothing(32, 0, 0);
    nothing.data.numInputs = 0;
    nothing.data.numOutputs = 0;
    nothing.data.outputs = nullptr;
    EXPECT_EQ(audio->process(nothing.data), kResultOk);
}

TEST_F(ProcessorTest, reportsOneMeterPointPerBlockAtItsLastSample)
{
    setup(48000);
    component->setActive(true);
    Block<float> b(512, 2, 2);
    b.changes->point(Mini::Mode, 0, 0.0);
    b.changes->point(Mini::Centre, 0, 1.0);
    b.run(*audio);
    // Setting the same targets again on each pass changes nothing; processSample is what advances
    // the oracle, up to the meter value after sample 511.
    for (int n = 0; n < 512; ++n)
        plain.targets[Mini::Mode] = 0.0, plain.targets[Mini::Centre] = 1.0, plain.processSample(0.0);
    ASSERT_EQ(b.reports->count, 1);
    const testhost::ValueQueue& q = b.reports->queues[0];
    EXPECT_EQ(q.id, static_cast<ParamID>(Mini::ControlMeter));
    ASSERT_EQ(q.count, 1);
    EXPECT_EQ(q.offsets[0], 511);
    // Compared exactly: the report carries the meter as it stands after the last sample, not an
    // average or a peak over the block.
    EXPECT_EQ(q.values[0], plain.meterValue);

    Block<float> negative(8, 2, 2);
    negative.data.numSamples = -4;
    negative.run(*audio);
    ASSERT_EQ(negative.reports->count, 1);
    // Length minus one would be -5 here, so the reported offset is held at 0. The output still
    // shows its -99 filler, because no sample was written.
    EXPECT_EQ(negative.reports->queues[0].offsets[0], 0);
    EXPECT_EQ(negative.out[0][0], -99.f);

    // When the host refuses a queue for the meter, the block must still run through, just without
    // a report.
    Block<float> refused(8, 2, 2);
    refused.reports->refuseNewQueues = true;
    refused.run(*audio);
    EXPECT_EQ(refused.reports->count, 0);
}

// The host announced at most 512 samples a block and hands over three times as many: they are
// processed like any others, points beyond the announced length included.
TEST_F(ProcessorTest, processesBlocksLongerThanAnnounced)
{
    setup(48000);
    // 1536 frames against the 512 announced in setup(), with the Depth point at 1000, well past
    // the announced length.
    const int frames = 3 * 512;
    Block<float> tooLong(frames, 2, 2);
    fill(tooLong);
    tooLong.changes->point(Mini::Depth, 1000, 0.9);
    EXPECT_EQ(audio->process(tooLong.data), kResultOk);
    for (int n = 0; n < frames; ++n)
    {
        if (n == 1000)
            plain.targets[Mini::Depth] = 0.9;
        const double m = (double(tooLong.in[0][n]) + double(tooLong.in[1][n])) * 0.5;
        const float expected = static_cast<float>(plain.processSample(m));
        ASSERT_EQ(tooLong.out[0][n], expected) << n;
        ASSERT_EQ(tooLong.out[1][n], expected) << n;
    }
    // One report for the whole call, at offset 1535. Splitting the block into pieces of 512 that
    // each reported would give three.
    ASSERT_EQ(tooLong.reports->count, 1);
    EXPECT_EQ(tooLong.reports->queues[0].offsets[0], frames - 1);
    EXPECT_EQ(tooLong.reports->queues[0].values[0], plain.meterValue);
    EXPECT_EQ(targets()[Mini::Depth], 0.9);
}

TEST_F(ProcessorTest, activationAndProcessingRestartTheSignalPath)
{
    setup(48000);
    // Leaves the filter with a history. Without it, a call that failed to restart the signal path
    // would still match a fresh oracle.
    Block<float> warmup(256, 2, 2);
    fill(warmup);
    warmup.run(*audio);

    // Each of the three calls must restart the path by itself, setProcessing(false) included. The
    // block run in one pass leaves the history that the next call has to clear.
    for (int which = 0; which < 3; ++which)
    {
        if (which == 0)
            component->setActive(true);
        if (which == 1)
            audio->setProcessing(true);
        if (which == 2)
            audio->setProcessing(false);
        Block<float> b(128, 2, 2);
        fill(b);
        b.run(*audio);
        // A new oracle for each pass, fed the same input from index 0. No points were sent, so no
        // targets have to be copied over.
        reference::PlainFilter fresh;
        fresh.setup(48000);
        fresh.reset();
        for (int n = 0; n < 128; ++n)
            ASSERT_EQ(b.out[0][n],
                      static_cast<float>(fresh.processSample((double(b.in[0][n]) + double(b.in[1][n])) * 0.5)))
                << "reset " << which << " sample " << n;
    }
}

} // namespace
