// A project loaded during playback: process runs on an audio thread for a few seconds while this
// thread, as the host's UI thread, loads and saves the processor's state, switches processing
// off and on, sets it up again and works the controller. Under ThreadSanitizer (the linux-tsan
// preset) this must report no race. In every build each save must be one consistent set: the
// values last loaded, changed only where the audio thread automates.
#include "controller/Controller.h"
#include "processor/Processor.h"
#include "support/ByteStream.h"
#include "support/ProcessorHarness.h"
#include "vst3/ProcessorState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::ByteStream;

namespace {

constexpr auto playTime = std::chrono::seconds(3);
constexpr int32 blockFrames = 256;

// The audio thread automates these two; every other value comes only from loaded states.
constexpr Mini::ParamId automatedIds[] = {Mini::Centre, Mini::Blend};
bool isAutomated(int id) { return id == Mini::Centre || id == Mini::Blend; }
double automationValue(long block) { return static_cast<double>(block % 101) / 100.0; }

// Three states that differ in every value the audio thread leaves alone.
const double loadable[3][paramCount] = {
    {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.0, 0.5, 1.0, 0.0},
    {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 1.0, 1.0, 0.0, 1.0},
    {0.62, 0.5, 0.4, 0.65, 0.27, 0.6666666666666666, 0.8, 0.3, 0.0, 0.7, 0.2},
};

std::vector<std::uint8_t> saveState(IComponent& component)
{
    ByteStream s;
    EXPECT_EQ(component.getState(&s), kResultOk);
    return s.bytes;
}

ParamValues valuesOf(const std::vector<std::uint8_t>& bytes)
{
    ByteStream s(bytes);
    ParamValues v{};
    EXPECT_TRUE(readState(&s, v));
    return v;
}

TEST(Concurrency, stateAndControllerCallsDuringPlayback)
{
    IPtr<FUnknown> object = owned(Processor::create(nullptr));
    FUnknownPtr<IComponent> component(object);
    FUnknownPtr<IAudioProcessor> audio(object);
    IPtr<FUnknown> controllerObject = owned(Controller::create(nullptr));
    FUnknownPtr<IEditController> controller(controllerObject);
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, blockFrames, 48000.0};
    ASSERT_EQ(audio->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    ASSERT_EQ(audio->setProcessing(true), kResultOk);

    // Stopped and joined however the test body ends.
    struct AudioThread
    {
        std::atomic<bool> stop{false};
        std::thread thread;
        ~AudioThread() { finish(); }
        void finish()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    } audioThread;
    std::atomic<long> blocks{0};
    std::atomic<bool> audioSane{true};
    audioThread.thread = std::thread([&] {
        testhost::Block<float> b(blockFrames, 2, 2);
        for (int n = 0; n < blockFrames; ++n)
            b.in[0][n] = b.in[1][n] = static_cast<float>(std::sin(0.07 * n));
        for (long block = 0; !audioThread.stop.load(std::memory_order_relaxed); ++block)
        {
            b.changes->clear();
            for (Mini::ParamId id : automatedIds)
                b.changes->point(id, static_cast<int32>(block % blockFrames), automationValue(block));
            b.run(*audio);
            for (const auto& channel : b.out)
                for (float s : channel)
                    if (!std::isfinite(s))
                        audioSane = false;
            blocks.store(block + 1, std::memory_order_relaxed);
        }
    });

    long rounds = 0;
    for (const auto end = std::chrono::steady_clock::now() + playTime; std::chrono::steady_clock::now() < end; ++rounds)
    {
        const double(&loaded)[paramCount] = loadable[rounds % 3];
        ByteStream in(testhost::stateBytes(loaded));
        ASSERT_EQ(component->setState(&in), kResultOk);

        const std::vector<std::uint8_t> bytes = saveState(*component);
        const ParamValues saved = valuesOf(bytes);
        for (int id = 0; id < paramCount; ++id)
            if (!isAutomated(id))
            {
                ASSERT_EQ(saved[id], loaded[id]) << "round " << rounds << ", id " << id;
            }

        ByteStream follow(bytes);
        ASSERT_EQ(controller->setComponentState(&follow), kResultOk);
        String128 text{};
        EXPECT_EQ(controller->getParamStringByValue(Mini::Centre, controller->getParamNormalized(Mini::Centre), text),
                  kResultOk);
        EXPECT_EQ(controller->setParamNormalized(Mini::ControlMeter, automationValue(rounds)), kResultTrue);

        if (rounds % 16 == 0)
        {
            EXPECT_EQ(audio->setProcessing(false), kResultOk);
            EXPECT_EQ(audio->setupProcessing(setup), kResultOk);
            EXPECT_EQ(component->setActive(true), kResultOk);
            EXPECT_EQ(audio->setProcessing(true), kResultOk);
        }
    }
    audioThread.finish();
    EXPECT_TRUE(audioSane);
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(rounds, 0);

    // Playback over: the final state round-trips through a fresh processor and the controller.
    const std::vector<std::uint8_t> final = saveState(*component);
    IPtr<FUnknown> freshObject = owned(Processor::create(nullptr));
    FUnknownPtr<IComponent> fresh(freshObject);
    ASSERT_EQ(fresh->initialize(nullptr), kResultOk);
    ByteStream reload(final);
    ASSERT_EQ(fresh->setState(&reload), kResultOk);
    EXPECT_EQ(saveState(*fresh), final);
    ByteStream follow(final);
    ASSERT_EQ(controller->setComponentState(&follow), kResultOk);
    const ParamValues values = valuesOf(final);
    for (ParamID id = 0; id < paramCount; ++id)
        EXPECT_EQ(controller->getParamNormalized(id), values[id]) << "id " << id;

    fresh->terminate();
    controller->terminate();
    component->terminate();
}

} // namespace
