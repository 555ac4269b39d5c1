// The LV2 layer's own mapping: plain port values to the engine's normalized values, blocks and
// ports as LV2 hosts hand them over. What the engine does with the values is the core's, tested
// there; here the LV2 plug-in is checked against the VST 3 processor fed the same values.
#include "support/Lv2Plugin.h"
#include "processor/Processor.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// What the engine makes of a port value: the port's rule, then the table's cleaning.
double engineValue(std::uint32_t id, float plain) { return Mini::cleaned(id, lv2port::normalized(id, plain)); }

TEST(Lv2Ports, plainValuesMapToTheTablesNormalizedValues)
{
    struct Case
    {
        Mini::ParamId id;
        float plain;
        double normalized;
    } cases[] = {
        {Mini::Centre, 800.0f, 0.5},
        {Mini::Centre, 8000.0f, 1.0},
        {Mini::Centre, 20.0f, 0.0}, // below the range
        {Mini::Centre, 1e30f, 1.0}, // above it
        {Mini::Centre, -5.0f, 0.0}, // no logarithm of a negative
        {Mini::Centre, nan, 0.0},   // NaN reads as the minimum
        {Mini::Rate, inf, 0.0},     // +inf is cleaned to 0, as for any VST 3 point
        {Mini::Rate, 2.0f, 1.0},
        {Mini::Blend, 65.0f, 0.65},
        {Mini::Input, 0.0f, 24.0 / 36.0},
        {Mini::Output, 6.0f, 1.0},
        {Mini::Output, -100.0f, 0.0},
        {Mini::Depth, nan, 0.0},
        {Mini::Waveform, 1.0f, 0.5},
        {Mini::Waveform, 1.4f, 0.5}, // enumerations snap to the nearest position
        {Mini::Waveform, 1.5f, 1.0}, // halves away from zero
        {Mini::Waveform, 9.0f, 1.0},
        {Mini::Waveform, -1.0f, 0.0},
        {Mini::Mode, 0.0f, 0.0},
        {Mini::Mode, 0.6f, 1.0},
        {Mini::Range, nan, 0.0},
        // Bypass is the enabled port, its inverse, and an LV2 toggle: above 0 is on.
        {Mini::Bypass, 1.0f, 0.0},
        {Mini::Bypass, 0.0f, 1.0},
        {Mini::Bypass, 0.2f, 0.0},
        {Mini::Bypass, -1.0f, 1.0},
        {Mini::Bypass, nan, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << Mini::specs[c.id].name << " port " << c.plain);
        EXPECT_NEAR(engineValue(c.id, c.plain), c.normalized, 1e-15);
    }
}

TEST(Lv2Ports, everyDefaultMapsBackToTheTablesDefaultAsCloseAsAFloatAllows)
{
    for (std::uint32_t id = 0; id < paramCount; ++id)
    {
        SCOPED_TRACE(Mini::specs[id].name);
        const double back = engineValue(id, lv2port::plain(id, Mini::specs[id].defaultValue));
        EXPECT_NEAR(back, Mini::specs[id].defaultValue, 1e-7);
    }
}

TEST(Lv2Plugin, descriptorsAreTheTwoLayoutsAndNothingElse)
{
    ASSERT_NE(lv2_descriptor(0), nullptr);
    ASSERT_NE(lv2_descriptor(1), nullptr);
    EXPECT_STREQ(lv2_descriptor(0)->URI, lv2port::stereoUri);
    EXPECT_STREQ(lv2_descriptor(1)->URI, lv2port::monoUri);
    EXPECT_EQ(lv2_descriptor(2), nullptr);
    EXPECT_NE(lv2_descriptor(0)->extension_data("http://lv2plug.in/ns/ext/state#interface"), nullptr);
    EXPECT_EQ(lv2_descriptor(0)->extension_data("http://lv2plug.in/ns/ext/worker#interface"), nullptr);
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b, int frames)
{
    return frames == 0 || std::memcmp(a.data(), b.data(), sizeof(float) * static_cast<std::size_t>(frames)) == 0;
}

// Blocks of several lengths (0 is a block too), each with port values set before it: in range,
// out of range, NaN, the enabled port switched off and on.
struct Step
{
    int frames;
    std::vector<std::pair<Mini::ParamId, float>> set;
};
const std::vector<Step> script{
    {64, {{Mini::Rate, 1.5f}, {Mini::Blend, 80.0f}}},
    {1, {{Mini::Centre, 2000.0f}, {Mini::Resonance, 5.0f}}},
    {300, {{Mini::Waveform, 2.0f}, {Mini::Range, 1.0f}, {Mini::Depth, 3.0f}}},
    {0, {{Mini::Blend, 30.0f}}},
    {128, {{Mini::Bypass, 0.0f}}},
    {77, {{Mini::Bypass, 1.0f}, {Mini::Rate, nan}, {Mini::Input, 40.0f}}},
    {200, {{Mini::Mode, 0.0f}, {Mini::Centre, -inf}, {Mini::Output, -3.0f}}},
    {513, {{Mini::Mode, 1.0f}, {Mini::Waveform, 0.7f}}},
};

class Lv2AgainstVst3 : public testing::TestWithParam<const lv2port::Layout*>
{};

TEST_P(Lv2AgainstVst3, blocksAndPortChangesGiveTheProcessorsOutputBitForBit)
{
    const lv2port::Layout& layout = *GetParam();
    constexpr int maxFrames = 513;
    testhost::Lv2Plugin lv2(layout, 48000.0, maxFrames);

    IPtr<FUnknown> object = owned(Processor::create(nullptr));
    FUnknownPtr<IComponent> component(object);
    FUnknownPtr<IAudioProcessor> audio(object);
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    SpeakerArrangement arrangement = layout.channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    ASSERT_EQ(audio->setBusArrangements(&arrangement, 1, &arrangement, 1), kResultTrue);
    ProcessSetup setup{kRealtime, kSample32, maxFrames, 48000.0};
    ASSERT_EQ(audio->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    ASSERT_EQ(audio->setProcessing(true), kResultOk);

    int sample = 0;
    for (std::size_t s = 0; s < script.size(); ++s)
    {
        const Step& step = script[s];
        SCOPED_TRACE(testing::Message() << "block " << s);
        testhost::Block<float> vst3(step.frames, layout.channels, layout.channels);
        for (int c = 0; c < layout.channels; ++c)
            for (int n = 0; n < step.frames; ++n, ++sample)
                lv2.in[c][n] = vst3.in[c][n] = static_cast<float>(0.4 * std::sin(0.01 * sample + c));
        for (const auto& [id, plain] : step.set)
            lv2.controls[id] = plain;
        // The processor hears every value at the block's start, where LV2 takes a change.
        for (std::uint32_t id = 0; id < paramCount; ++id)
            vst3.changes->point(id, 0, lv2port::normalized(id, lv2.controls[id]));
        if (s == 0)
        {
            // The LV2 plug-in starts from its ports' values; a VST 3 host sets values before
            // playback in a flush and starts processing from them.
            vst3.data.numSamples = 0;
            vst3.run(*audio);
            audio->setProcessing(false);
            audio->setProcessing(true);
            vst3.data.numSamples = step.frames;
        }

        lv2.run(static_cast<std::uint32_t>(step.frames));
        vst3.run(*audio);
        for (int c = 0; c < layout.channels; ++c)
            EXPECT_TRUE(sameBits(lv2.out[c], vst3.out[c], step.frames)) << "channel " << c;
        ASSERT_EQ(vst3.reports->count, step.frames == 0 ? 0 : 1);
        if (step.frames > 0)
        {
            EXPECT_EQ(lv2.meter, static_cast<float>(vst3.reports->queues[0].values[0]));
        }
    }
    audio->setProcessing(false);
    component->setActive(false);
    component->terminate();
}

INSTANTIATE_TEST_SUITE_P(Layouts, Lv2AgainstVst3, testing::Values(&lv2port::stereo, &lv2port::mono),
                         [](const testing::TestParamInfo<const lv2port::Layout*>& p) {
                             return std::string(p.param->channels == 1 ? "mono" : "stereo");
                         });

TEST(Lv2Plugin, portsLeftUnconnectedAndEmptyBlocksAreSafe)
{
    // lilv connects nothing before the first run; a host may leave any port so.
    const LV2_Descriptor* d = testhost::lv2Descriptor(lv2port::stereoUri);
    LV2_Handle h = d->instantiate(d, 48000.0, "/nowhere/", nullptr);
    ASSERT_NE(h, nullptr);
    d->activate(h);
    d->run(h, 0);
    d->run(h, 256);
    float meter = -1.0f;
    d->connect_port(h, lv2port::meter, &meter);
    d->connect_port(h, 999, &meter); // no such port
    d->run(h, 32);
    EXPECT_GE(meter, 0.0f);
    EXPECT_LE(meter, 1.0f);
    if (d->deactivate)
        d->deactivate(h);
    d->cleanup(h);
}

TEST(Lv2Plugin, theMeterIsWrittenEveryBlockAndAnUnconnectedInputIsSilence)
{
    testhost::Lv2Plugin p(lv2port::mono, 48000.0, 64);
    p.connect(lv2port::audioIn(lv2port::mono, 0), nullptr);
    p.controls[Mini::Bypass] = 0.0f; // bypassed: the silence passes through
    p.out[0].assign(64, 1.0f);
    p.meter = -1.0f;
    p.run(0);
    EXPECT_NE(p.meter, -1.0f);
    p.run(64);
    for (float s : p.out[0])
        EXPECT_EQ(s, 0.0f);
}

TEST(Lv2Plugin, inPlaceBuffersGiveWhatSeparateBuffersGive)
{
    constexpr int frames = 400;
    testhost::Lv2Plugin apart(lv2port::stereo, 44100.0, frames);
    testhost::Lv2Plugin inPlace(lv2port::stereo, 44100.0, frames);
    for (int c = 0; c < 2; ++c)
    {
        for (int n = 0; n < frames; ++n)
            apart.in[c][n] = inPlace.in[c][n] = static_cast<float>(((n * 31 + c * 7) % 97) / 97.0 - 0.5);
        inPlace.connect(lv2port::audioOut(lv2port::stereo, c), inPlace.in[c].data());
    }
    apart.run(frames);
    inPlace.run(frames);
    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE(sameBits(apart.out[c], inPlace.in[c], frames)) << "channel " << c;
}

TEST(Lv2Plugin, ratesTheFilterCannotWorkAtRunItAt44100)
{
    constexpr int frames = 256;
    testhost::Lv2Plugin reference(lv2port::mono, 44100.0, frames);
    for (int n = 0; n < frames; ++n)
        reference.in[0][n] = static_cast<float>(std::sin(0.05 * n));
    reference.run(frames);
    for (double rate : {7999.0, 0.0, -48000.0, double(nan), double(inf)})
    {
        SCOPED_TRACE(rate);
        testhost::Lv2Plugin p(lv2port::mono, rate, frames);
        p.in[0] = reference.in[0];
        p.run(frames);
        EXPECT_TRUE(sameBits(p.out[0], reference.out[0], frames));
    }
}

} // namespace
