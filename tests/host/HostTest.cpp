// Loads the built bundle by path, as a host does, and checks what a host relies on: the entry
// points, the factory and its class information, both classes created by class ID and paired,
// the process context the processor asks for, the parameters, processing, and saving and
// restoring the two states.
//
// Usage: kalmoro_host_tests [gtest options] <path to Kalmoro.vst3>
#include "host/HostFixture.h"
#include "hosting/HostedEffect.h"
#include "params/Mini.h"
#include "support/ByteStream.h"
#include "support/ProcessorHarness.h"
#include "support/Text.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::ascii;
using testhost::Block;
using testhost::ByteStream;
using testhost::HostTest;

namespace {

std::basic_string<char16> wide(const char16* s) { return s; }
std::basic_string<TChar> typed(const std::string& text) { return {text.begin(), text.end()}; }

double storedValue(const std::vector<std::uint8_t>& state, int id)
{
    double v = 0;
    std::memcpy(&v, state.data() + 8 + 8 * id, sizeof v);
    return v;
}

TEST_F(HostTest, EntryAndExitAreCounted)
{
    // SetUp entered once already.
    EXPECT_TRUE(module.enter());
    EXPECT_TRUE(module.exit());
    EXPECT_TRUE(module.exit());  // back to zero: the module's exit hook runs
    EXPECT_FALSE(module.exit()); // once more than entered
    EXPECT_TRUE(module.enter());
    EXPECT_TRUE(module.enter()); // balanced again for TearDown
}

TEST_F(HostTest, TheFactoryIsSharedAndCountedThenRebuiltAfterTheLastRelease)
{
    const uint32 countBefore = factory->addRef() - 1;
    factory->release();
    IPluginFactory* again = module.getFactory();
    EXPECT_EQ(again, factory.get());
    EXPECT_EQ(factory->addRef() - 1, countBefore + 1);
    factory->release();
    again->release();

    factory = nullptr; // the last reference: the module forgets its factory
    factory = owned(module.getFactory());
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->countClasses(), 2);
    EXPECT_STREQ(classInfo(1).name, "Kalmoro Controller");
}

TEST_F(HostTest, DescribesTheModuleAndItsTwoClasses)
{
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Kalmoro DSP");
    EXPECT_STREQ(info.url, "");
    EXPECT_EQ(std::string(info.email).rfind("mailto:", 0), 0u) << info.email;
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);

    ASSERT_EQ(factory->countClasses(), 2);
    FUnknownPtr<IPluginFactory2> factory2(factory);
    FUnknownPtr<IPluginFactory3> factory3(factory);
    ASSERT_TRUE(factory2 && factory3);

    const struct
    {
        const char* category;
        const char* name;
        const char16* wideName;
        uint32 flags;
        const char* subCategories;
        std::uint8_t lastIdByte;
    } expected[] = {
        {"Audio Module Class", "Kalmoro", STR16("Kalmoro"), 1, "Fx|Filter", 0x01},
        {"Component Controller Class", "Kalmoro Controller", STR16("Kalmoro Controller"), 0, "", 0x02},
    };
    PClassInfo2 info2[2]{};
    for (int32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(expected[i].name);
        ASSERT_EQ(factory2->getClassInfo2(i, &info2[i]), kResultOk);
        EXPECT_EQ(info2[i].cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ(info2[i].category, expected[i].category);
        EXPECT_STREQ(info2[i].name, expected[i].name);
        EXPECT_EQ(info2[i].classFlags, expected[i].flags);
        EXPECT_STREQ(info2[i].subCategories, expected[i].subCategories);
        EXPECT_STREQ(info2[i].vendor, "");
        EXPECT_STREQ(info2[i].version, "1.0.0");
        EXPECT_STREQ(info2[i].sdkVersion, "VST 3.8.1");
        EXPECT_EQ(static_cast<std::uint8_t>(info2[i].cid[15]), expected[i].lastIdByte);
        EXPECT_EQ(std::memcmp(classInfo(i).cid, info2[i].cid, sizeof(TUID)), 0);

        PClassInfoW infoW{};
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &infoW), kResultOk);
        EXPECT_EQ(std::memcmp(infoW.cid, info2[i].cid, sizeof(TUID)), 0);
        EXPECT_EQ(infoW.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ(infoW.category, expected[i].category);
        EXPECT_EQ(wide(infoW.name), expected[i].wideName);
        EXPECT_EQ(infoW.classFlags, expected[i].flags);
        EXPECT_STREQ(infoW.subCategories, expected[i].subCategories);
        EXPECT_EQ(wide(infoW.vendor), STR16(""));
        EXPECT_EQ(wide(infoW.version), STR16("1.0.0"));
        EXPECT_EQ(wide(infoW.sdkVersion), STR16("VST 3.8.1"));
    }
    // The two class IDs share their first 15 bytes.
    EXPECT_EQ(std::memcmp(info2[0].cid, info2[1].cid, 15), 0);

    PClassInfo none{};
    EXPECT_NE(factory->getClassInfo(2, &none), kResultOk);
    void* obj = nullptr;
    EXPECT_NE(factory->createInstance(info2[0].cid, IEditController::iid, &obj), kResultOk);
    EXPECT_EQ(obj, nullptr);
}

TEST_F(HostTest, CreatesBothClassesAndPairsThem)
{
    IPtr<IComponent> component = create<IComponent>(0);
    IPtr<IEditController> controller = create<IEditController>(1);
    ASSERT_TRUE(component && controller);
    ASSERT_EQ(component->initialize(&hostApp), kResultOk);
    ASSERT_EQ(controller->initialize(&hostApp), kResultOk);

    TUID controllerId{};
    ASSERT_EQ(component->getControllerClassId(controllerId), kResultOk);
    EXPECT_EQ(std::memcmp(controllerId, classInfo(1).cid, sizeof(TUID)), 0);

    FUnknownPtr<IConnectionPoint> componentPoint(component);
    FUnknownPtr<IConnectionPoint> controllerPoint(controller);
    ASSERT_TRUE(componentPoint && controllerPoint);
    EXPECT_EQ(componentPoint->connect(controllerPoint), kResultOk);
    EXPECT_EQ(controllerPoint->connect(componentPoint), kResultOk);
    EXPECT_EQ(componentPoint->disconnect(controllerPoint), kResultOk);
    EXPECT_EQ(controllerPoint->disconnect(componentPoint), kResultOk);

    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
}

TEST_F(HostTest, AsksForNoProcessContext)
{
    IPtr<IComponent> component = create<IComponent>(0);
    ASSERT_EQ(component->initialize(&hostApp), kResultOk);
    const uint32 references = component->addRef() - 1;
    component->release();
    {
        // As a host asks, between initialize and setActive, which context fields to fill in.
        FUnknownPtr<IProcessContextRequirements> requirements(component);
        ASSERT_TRUE(requirements);
        EXPECT_EQ(requirements->getProcessContextRequirements(), 0u);
        EXPECT_EQ(requirements->addRef(), references + 2); // the query's reference and this one
        requirements->release();
    }
    EXPECT_EQ(component->addRef(), references + 1); // the query's reference left with its pointer
    component->release();
    component->terminate();
}

TEST_F(HostTest, ListsTheParametersWithTheirTexts)
{
    IPtr<IEditController> controller = create<IEditController>(1);
    ASSERT_EQ(controller->initialize(&hostApp), kResultOk);
    ASSERT_EQ(controller->getParameterCount(), 12);

    const char* defaultTexts[paramCount] = {"0.49 Hz", "800.00 Hz", "1.20 oct", "65.00 %", "1.99 Q", "0.00 dB",
                                            "0.00 dB", "Off",       "Triangle", "LFO",     "x1"};
    for (int32 index = 0; index < 12; ++index)
    {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(index, info), kResultOk);
        if (index == paramCount)
        {
            EXPECT_EQ(info.id, static_cast<ParamID>(Mini::ControlMeter));
            EXPECT_EQ(ascii(info.title), "Control meter");
            EXPECT_EQ(info.flags, ParameterInfo::kIsReadOnly | ParameterInfo::kIsHidden);
            continue;
        }
        const ParamSpec& row = Mini::specs[index];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(info.id, static_cast<ParamID>(index));
        EXPECT_EQ(ascii(info.title), row.name);
        EXPECT_EQ(ascii(info.units), row.unit);
        EXPECT_EQ(info.stepCount, row.steps);
        EXPECT_EQ(info.defaultNormalizedValue, row.defaultValue);
        EXPECT_EQ(info.flags, index == Mini::Bypass ? ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass
                                                    : ParameterInfo::kCanAutomate);

        String128 text{};
        ASSERT_EQ(controller->getParamStringByValue(info.id, info.defaultNormalizedValue, text), kResultOk);
        EXPECT_EQ(ascii(text), defaultTexts[index]);
    }

    const struct
    {
        ParamID id;
        const char* text;
        double value;
    } entries[] = {{Mini::Centre, "1000 Hz", 0.548455},
                   {Mini::Waveform, "Saw down", 1},
                   {Mini::Waveform, "1", 0.5},
                   {Mini::Bypass, "On", 1},
                   {Mini::Range, "x10", 1},
                   {Mini::Rate, "inf", 0}};
    for (const auto& e : entries)
    {
        ParamValue v = -1;
        auto s = typed(e.text);
        EXPECT_EQ(controller->getParamValueByString(e.id, s.data(), v), kResultOk) << e.text;
        EXPECT_NEAR(v, e.value, 1e-6) << e.text;
    }
    ParamValue untouched = -1;
    auto letters = typed("abc");
    EXPECT_EQ(controller->getParamValueByString(Mini::Depth, letters.data(), untouched), kResultFalse);
    EXPECT_EQ(untouched, -1);
    controller->terminate();
}

TEST_F(HostTest, OffersStereoOrMonoBusesAndBothSampleSizes)
{
    IPtr<IComponent> component = create<IComponent>(0);
    ASSERT_EQ(component->initialize(&hostApp), kResultOk);
    FUnknownPtr<IAudioProcessor> audio(component);
    ASSERT_TRUE(audio);

    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
    const char* busNames[] = {"Input", "Output"};
    for (BusDirection dir : {kInput, kOutput})
    {
        BusInfo bus{};
        ASSERT_EQ(component->getBusInfo(kAudio, dir, 0, bus), kResultOk);
        EXPECT_EQ(ascii(bus.name), busNames[dir]);
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.busType, kMain);
        EXPECT_EQ(bus.flags, static_cast<uint32>(BusInfo::kDefaultActive));
    }

    SpeakerArrangement stereo = SpeakerArr::kStereo, mono = SpeakerArr::kMono, surround = SpeakerArr::k51;
    EXPECT_EQ(audio->setBusArrangements(&stereo, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(audio->setBusArrangements(&surround, 1, &surround, 1), kResultFalse);
    EXPECT_EQ(audio->setBusArrangements(&mono, 1, &mono, 1), kResultTrue);
    SpeakerArrangement now = 0;
    EXPECT_EQ(audio->getBusArrangement(kOutput, 0, now), kResultOk);
    EXPECT_EQ(now, SpeakerArr::kMono);

    EXPECT_EQ(audio->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(audio->canProcessSampleSize(kSample64), kResultTrue);
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    EXPECT_EQ(audio->setupProcessing(setup), kResultOk);
    EXPECT_EQ(audio->getLatencySamples(), 0u);
    EXPECT_EQ(audio->getTailSamples(), 48000u);
    component->terminate();
}

TEST_F(HostTest, ProcessesWithSampleAccurateAutomationAndReportsTheMeter)
{
    IPtr<IComponent> component = startProcessor(kSample32, SpeakerArr::kStereo, 512);
    FUnknownPtr<IAudioProcessor> audio(component);

    Block<float> block(512, 2, 2);
    for (int k = 0; k < block.frames; ++k)
    {
        block.in[0][k] = 0.5f * static_cast<float>(std::sin(0.05 * k));
        block.in[1][k] = 0.25f * static_cast<float>(std::sin(0.031 * k));
    }
    block.run(*audio);
    EXPECT_EQ(block.outBus.silenceFlags, 0u);
    EXPECT_EQ(block.out[0], block.out[1]); // one filtered mono signal on both sides
    EXPECT_NE(block.out[0], block.in[0]);
    ASSERT_EQ(block.reports->count, 1);
    const testhost::ValueQueue& meter = block.reports->queues[0];
    EXPECT_EQ(meter.id, static_cast<ParamID>(Mini::ControlMeter));
    ASSERT_EQ(meter.count, 1);
    EXPECT_EQ(meter.offsets[0], 511);
    EXPECT_GE(meter.values[0], 0.0);
    EXPECT_LE(meter.values[0], 1.0);

    // Bypass switched on at sample 100: from there on the input passes through unchanged.
    const int switchAt = 100;
    block.changes->point(Mini::Bypass, switchAt, 1.0);
    block.run(*audio);
    for (int k = 0; k < block.frames; ++k)
    {
        SCOPED_TRACE(k);
        if (k < switchAt)
        {
            ASSERT_EQ(block.out[0][k], block.out[1][k]);
        }
        else
        {
            ASSERT_EQ(block.out[0][k], block.in[0][k]);
            ASSERT_EQ(block.out[1][k], block.in[1][k]);
        }
    }
    EXPECT_NE(block.out[1][switchAt - 1], block.in[1][switchAt - 1]);
    stopProcessor(*component);

    // Mono in 64-bit samples, Bypass on from the first sample.
    component = startProcessor(kSample64, SpeakerArr::kMono, 64);
    Block<double> mono(64, 1, 1);
    for (int k = 0; k < mono.frames; ++k)
        mono.in[0][k] = std::cos(0.2 * k) / 3.0;
    mono.changes->point(Mini::Bypass, 0, 1.0);
    mono.run(*FUnknownPtr<IAudioProcessor>(component));
    EXPECT_EQ(mono.out[0], mono.in[0]);
    stopProcessor(*component);
}

TEST_F(HostTest, SavesAndRestoresBothStates)
{
    // Move a few parameters the way a host does, through automation.
    IPtr<IComponent> component = startProcessor(kSample32, SpeakerArr::kStereo, 64);
    Block<float> block(64, 2, 2);
    block.changes->point(Mini::Centre, 0, 0.3);
    block.changes->point(Mini::Waveform, 3, 0.3); // snapped to Saw up
    block.changes->point(Mini::Depth, 10, 0.123456789);
    block.changes->point(Mini::Blend, 63, 1.7); // clamped
    block.run(*FUnknownPtr<IAudioProcessor>(component));

    ByteStream saved;
    ASSERT_EQ(component->getState(&saved), kResultOk);
    ASSERT_EQ(saved.bytes.size(), 96u);
    EXPECT_EQ(std::vector<std::uint8_t>(saved.bytes.begin(), saved.bytes.begin() + 8),
              (std::vector<std::uint8_t>{0x31, 0x4C, 0x41, 0x4B, 1, 0, 0, 0}));
    EXPECT_EQ(storedValue(saved.bytes, Mini::Centre), 0.3);
    EXPECT_EQ(storedValue(saved.bytes, Mini::Waveform), 0.5);
    EXPECT_EQ(storedValue(saved.bytes, Mini::Depth), 0.123456789);
    EXPECT_EQ(storedValue(saved.bytes, Mini::Blend), 1.0);
    stopProcessor(*component);

    // A fresh processor takes the stream and saves the same bytes; it refuses a cut stream.
    IPtr<IComponent> restored = create<IComponent>(0);
    ASSERT_EQ(restored->initialize(&hostApp), kResultOk);
    ByteStream load(saved.bytes);
    ASSERT_EQ(restored->setState(&load), kResultOk);
    ByteStream cut(std::vector<std::uint8_t>(saved.bytes.begin(), saved.bytes.end() - 1));
    EXPECT_EQ(restored->setState(&cut), kResultFalse);
    ByteStream resaved;
    ASSERT_EQ(restored->getState(&resaved), kResultOk);
    EXPECT_EQ(resaved.bytes, saved.bytes);
    restored->terminate();

    // A fresh controller follows the processor's stream, to the bit.
    IPtr<IEditController> controller = create<IEditController>(1);
    ASSERT_EQ(controller->initialize(&hostApp), kResultOk);
    ByteStream follow(saved.bytes);
    ASSERT_EQ(controller->setComponentState(&follow), kResultOk);
    for (ParamID id = 0; id < paramCount; ++id)
    {
        const double stored = storedValue(saved.bytes, static_cast<int>(id));
        const double shown = controller->getParamNormalized(id);
        EXPECT_EQ(std::memcmp(&shown, &stored, sizeof stored), 0) << "id " << id;
    }

    // The controller's own state: the look, in twelve bytes; empty means nothing was saved.
    ByteStream look;
    ASSERT_EQ(controller->getState(&look), kResultOk);
    EXPECT_EQ(look.bytes, (std::vector<std::uint8_t>{0x49, 0x4C, 0x41, 0x4B, 1, 0, 0, 0, 0, 0, 0, 0}));
    ByteStream silver(std::vector<std::uint8_t>{0x49, 0x4C, 0x41, 0x4B, 1, 0, 0, 0, 2, 0, 0, 0});
    EXPECT_EQ(controller->setState(&silver), kResultOk);
    ByteStream empty;
    EXPECT_EQ(controller->setState(&empty), kResultOk);
    ByteStream wrongVersion(std::vector<std::uint8_t>{0x49, 0x4C, 0x41, 0x4B, 2, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(controller->setState(&wrongVersion), kResultFalse);
    ByteStream again;
    ASSERT_EQ(controller->getState(&again), kResultOk);
    EXPECT_EQ(again.bytes, silver.bytes);
    controller->terminate();
}

// Blocks of a fixed stereo signal through a running effect; the output, both channels in turn.
std::vector<float> play(HostedEffect& effect, int blocks)
{
    constexpr int frames = 256;
    std::vector<float> in(frames), left(frames), right(frames), played;
    for (int block = 0; block < blocks; ++block)
    {
        for (int n = 0; n < frames; ++n)
            in[n] = 0.5f * static_cast<float>(std::sin(0.021 * (block * frames + n)));
        const float* inputs[] = {in.data(), in.data()};
        float* outputs[] = {left.data(), right.data()};
        effect.process(const_cast<float* const*>(inputs), outputs, 2, frames);
        played.insert(played.end(), left.begin(), left.end());
        played.insert(played.end(), right.begin(), right.end());
    }
    return played;
}

// Values set through the controller, as a host's generic controls set them, before the first
// start, while running and while deactivated (the case where hosts such as Ardour call no process
// at all): every one is saved, a reloaded project shows them, and playback starts from them.
TEST_F(HostTest, ValuesSetAtAnyTimeAreSavedAndPlayed)
{
    std::string error;
    std::unique_ptr<HostedEffect> effect = HostedEffect::create(module, error);
    ASSERT_TRUE(effect) << error;
    std::vector<HostedEffect::Setting> settings;
    auto set = [&](const std::string& title, const std::string& typed) {
        ParameterInfo info{};
        ParamValue value = 0;
        ASSERT_TRUE(effect->findParameter(title, info, error)) << error;
        ASSERT_TRUE(effect->readSetting(info, typed, value, error)) << error;
        ASSERT_TRUE(effect->setParameter(info.id, value));
        settings.emplace_back(info.id, value);
    };

    set("Mode", "Manual"); // not yet set up
    ASSERT_TRUE(effect->start(2, 48000, 256, {}, error)) << error;
    play(*effect, 2);
    set("Waveform", "Saw down"); // running: through the next block's changes
    play(*effect, 2);
    effect->stop();
    set("Centre", "1000 Hz"); // deactivated
    set("Depth", "0");
    set("Blend", "100");
    set("Resonance", "5");

    std::vector<char> saved;
    ASSERT_TRUE(effect->saveState(saved));
    ASSERT_EQ(saved.size(), 96u);
    const std::vector<std::uint8_t> bytes(saved.begin(), saved.end());
    for (const auto& [id, value] : settings)
        EXPECT_EQ(storedValue(bytes, static_cast<int>(id)), value) << "id " << id;

    std::unique_ptr<HostedEffect> reloaded = HostedEffect::create(module, error);
    ASSERT_TRUE(reloaded && reloaded->loadState(saved)) << error;
    for (ParamID id = 0; id < paramCount; ++id)
        EXPECT_EQ(reloaded->editController().getParamNormalized(id), storedValue(bytes, static_cast<int>(id)))
            << "id " << id;

    // Playback starts from them, as from the same values handed over as parameter changes.
    std::unique_ptr<HostedEffect> reference = HostedEffect::create(module, error);
    ASSERT_TRUE(reference && reference->start(2, 48000, 256, settings, error)) << error;
    ASSERT_TRUE(effect->start(2, 48000, 256, {}, error)) << error;
    EXPECT_EQ(play(*effect, 4), play(*reference, 4));
}

} // namespace

std::string testhost::bundlePath;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        testhost::bundlePath = argv[argc - 1];
    else if (!testing::GTEST_FLAG(list_tests))
    {
        std::fprintf(stderr, "usage: %s [gtest options] <path to Kalmoro.vst3>\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
