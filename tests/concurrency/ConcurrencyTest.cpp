// A project worked on during playback: process runs on an audio thread for a few seconds while
// three of the host's other threads call in at once. One loads and saves the processor's state
// and now and then stops and restarts processing as a host does (its audio pauses, then
// setProcessing, setActive and setupProcessing); one only saves, as an autosave does; one drives
// the controller, whose edits reach the processor through the connection the host made, and which
// follows the processor's saved state. Under ThreadSanitizer (the linux-tsan preset) this must
// report no race. In every build each save must be one consistent set: the values of one load,
// changed only where the audio thread automates or the controller edits.
#include "controller/Controller.h"
#include "processor/Processor.h"
#include "support/ByteStream.h"
#include "support/ProcessorHarness.h"
#include "vst3/ProcessorState.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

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

// The audio thread automates two values, the controller edits two others; the rest come only
// from loaded states.
constexpr Mini::ParamId automatedIds[] = {Mini::Centre, Mini::Blend};
constexpr Mini::ParamId editedIds[] = {Mini::Depth, Mini::Resonance};
bool isLoadedOnly(int id)
{
    return id != Mini::Centre && id != Mini::Blend && id != Mini::Depth && id != Mini::Resonance;
}
double automationValue(long block) { return static_cast<double>(block % 101) / 100.0; }

// Three states that differ in every value that only loads set.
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

// The row of `loadable` whose loaded-only values the save holds, or -1 for a mixed or torn one.
int loadedRow(const ParamValues& saved)
{
    for (int row = 0; row < 3; ++row)
    {
        bool same = true;
        for (int id = 0; id < paramCount; ++id)
            same = same && (!isLoadedOnly(id) || saved[id] == loadable[row][id]);
        if (same)
            return row;
    }
    return -1;
}

// A thread that repeats `work(round)` until told to stop, and is joined however the test ends.
struct Worker
{
    std::atomic<bool> stop{false};
    std::thread thread;
    ~Worker() { finish(); }
    template <typename Work> void start(Work work)
    {
        thread = std::thread([this, work]() mutable {
            for (long round = 0; !stop.load(std::memory_order_relaxed); ++round)
                work(round);
        });
    }
    void finish()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

TEST(Concurrency, stateAndControllerCallsFromSeveralThreadsDuringPlayback)
{
    HostApplication hostApp;
    IPtr<FUnknown> object = owned(Processor::create(nullptr));
    FUnknownPtr<IComponent> component(object);
    FUnknownPtr<IAudioProcessor> audio(object);
    IPtr<FUnknown> controllerObject = owned(Controller::create(nullptr));
    FUnknownPtr<IEditController> controller(controllerObject);
    ASSERT_EQ(component->initialize(&hostApp), kResultOk);
    ASSERT_EQ(controller->initialize(&hostApp), kResultOk);
    FUnknownPtr<IConnectionPoint> componentPoint(object), controllerPoint(controllerObject);
    ASSERT_EQ(componentPoint->connect(controllerPoint), kResultOk);
    ASSERT_EQ(controllerPoint->connect(componentPoint), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, blockFrames, 48000.0};
    ASSERT_EQ(audio->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    ASSERT_EQ(audio->setProcessing(true), kResultOk);
    ByteStream first(testhost::stateBytes(loadable[0]));
    ASSERT_EQ(component->setState(&first), kResultOk); // every save from now on holds a load

    // The host's audio: blocks while playing; a pause waits until no block is running (the two
    // flags cross, so one side always sees the other).
    std::atomic<bool> playing{true};
    std::atomic<bool> inBlock{false};
    std::atomic<long> blocks{0};
    std::atomic<bool> audioSane{true};
    testhost::Block<float> b(blockFrames, 2, 2);
    for (int n = 0; n < blockFrames; ++n)
        b.in[0][n] = b.in[1][n] = static_cast<float>(std::sin(0.07 * n));
    Worker audioThread;
    audioThread.start([&](long block) {
        inBlock = true;
        if (playing)
        {
            b.changes->clear();
            for (Mini::ParamId id : automatedIds)
                b.changes->point(id, static_cast<int32>(block % blockFrames), automationValue(block));
            b.run(*audio);
            for (const auto& channel : b.out)
                for (float s : channel)
                    if (!std::isfinite(s))
                        audioSane = false;
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
        inBlock = false;
        if (!playing)
            std::this_thread::yield();
    });
    auto pauseAudio = [&] {
        playing = false;
        while (inBlock)
            std::this_thread::yield();
    };

    std::atomic<long> loaderRounds{0}, saverRounds{0}, controllerRounds{0};
    std::atomic<bool> savesConsistent{true}, loadsKept{true};
    Worker loader;
    loader.start([&](long round) {
        const double(&loaded)[paramCount] = loadable[round % 3];
        ByteStream in(testhost::stateBytes(loaded));
        EXPECT_EQ(component->setState(&in), kResultOk);
        const ParamValues saved = valuesOf(saveState(*component));
        for (int id = 0; id < paramCount; ++id)
            if (isLoadedOnly(id) && saved[id] != loaded[id])
                loadsKept = false;

        if (round % 16 == 0) // a host's stop and restart, its audio paused meanwhile
        {
            pauseAudio();
            EXPECT_EQ(audio->setProcessing(false), kResultOk);
            EXPECT_EQ(component->setActive(false), kResultOk);
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the controller edits now
            EXPECT_EQ(audio->setupProcessing(setup), kResultOk);
            EXPECT_EQ(component->setActive(true), kResultOk);
            EXPECT_EQ(audio->setProcessing(true), kResultOk);
            playing = true;
        }
        else if (round % 16 == 8) // a careless host: the same while blocks keep running
        {
            EXPECT_EQ(audio->setProcessing(false), kResultOk);
            EXPECT_EQ(audio->setupProcessing(setup), kResultOk);
            EXPECT_EQ(component->setActive(true), kResultOk);
            EXPECT_EQ(audio->setProcessing(true), kResultOk);
        }
        loaderRounds.fetch_add(1, std::memory_order_relaxed);
    });
    Worker saver;
    saver.start([&](long) {
        if (loadedRow(valuesOf(saveState(*component))) < 0)
            savesConsistent = false;
        saverRounds.fetch_add(1, std::memory_order_relaxed);
    });
    Worker controllerThread;
    controllerThread.start([&](long round) {
        const Mini::ParamId id = editedIds[round % 2];
        EXPECT_EQ(controller->setParamNormalized(id, automationValue(round)), kResultTrue);
        String128 text{};
        EXPECT_EQ(controller->getParamStringByValue(id, controller->getParamNormalized(id), text), kResultOk);
        EXPECT_EQ(controller->setParamNormalized(Mini::ControlMeter, automationValue(round)), kResultTrue);
        if (round % 8 == 0)
        {
            ByteStream follow(saveState(*component));
            EXPECT_EQ(controller->setComponentState(&follow), kResultOk);
        }
        controllerRounds.fetch_add(1, std::memory_order_relaxed);
    });

    std::this_thread::sleep_for(playTime);
    loader.finish();
    saver.finish();
    controllerThread.finish();
    audioThread.finish();
    EXPECT_TRUE(audioSane);
    EXPECT_TRUE(loadsKept) << "a save right after a load lost loaded values";
    EXPECT_TRUE(savesConsistent) << "a save mixed two loads";
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(loaderRounds.load(), 16);
    EXPECT_GT(saverRounds.load(), 0);
    EXPECT_GT(controllerRounds.load(), 0);

    // Stopped: an edit is saved at once.
    ASSERT_EQ(audio->setProcessing(false), kResultOk);
    ASSERT_EQ(component->setActive(false), kResultOk);
    ASSERT_EQ(controller->setParamNormalized(Mini::Depth, 0.125), kResultTrue);
    EXPECT_EQ(valuesOf(saveState(*component))[Mini::Depth], 0.125);

    // The final state round-trips through a fresh processor and the controller.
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
    componentPoint->disconnect(controllerPoint);
    controllerPoint->disconnect(componentPoint);
    controller->terminate();
    component->terminate();
}

} // namespace
