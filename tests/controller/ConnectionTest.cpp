// The processor and the controller as a host pairs them: both initialized with a host context
// that makes messages, and connected both ways. Values set on the controller reach the processor,
// and with it the saved state, whenever the processor does not process; while it processes, only
// the host's parameter queues bring values.
#include "controller/Controller.h"
#include "processor/Processor.h"
#include "support/ByteStream.h"
#include "support/PlainReference.h"
#include "support/ProcessorHarness.h"
#include "support/ProcessorStandIn.h"
#include "support/SavedValues.h"
#include "support/Vst3Plugin.h"
#include "vst3/EditMessage.h"
#include "vst3/ProcessorState.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::Block;

// Beside ParamEdit, where argument-dependent lookup finds them.
static bool operator==(const ParamEdit& a, const ParamEdit& b)
{
    return a.id == b.id && Mini::sameBits(a.value, b.value);
}
static std::ostream& operator<<(std::ostream& os, const ParamEdit& e)
{
    return os << "{" << e.id << ", " << e.value << "}";
}

namespace {

constexpr double rateHz = 48000;

// One processor and one controller, held as a host holds them.
struct Pair : testhost::Vst3Plugin
{
    explicit Pair(FUnknown* hostContext) : Vst3Plugin(hostContext)
    {
        EXPECT_EQ(componentInitialized, kResultOk);
        EXPECT_EQ(controllerInitialized, kResultOk);
        EXPECT_EQ(connectedToController, kResultOk);
        EXPECT_EQ(connectedToComponent, kResultOk);
    }

    void setUp(int32 sampleSize = kSample32)
    {
        ProcessSetup setup{kRealtime, sampleSize, 512, rateHz};
        EXPECT_EQ(audio->setupProcessing(setup), kResultOk);
    }
    void start()
    {
        setUp();
        EXPECT_EQ(component->setActive(true), kResultOk);
        EXPECT_EQ(audio->setProcessing(true), kResultOk);
    }
    void runBlock()
    {
        Block<float> b(64, 2, 2);
        b.run(*audio);
    }

    ParamValues saved() { return testhost::savedValues(*component); }

    // A host's generic control, then the editor's gesture (its view calls performEdit alone).
    void edit(ParamID id, double value) { controller->setParamNormalized(id, value); }
    void gesture(ParamID id, double value)
    {
        controller->beginEdit(id);
        controller->performEdit(id, value);
        controller->endEdit(id);
    }
};

class ConnectionTest : public testing::Test
{
protected:
    HostApplication hostApp; // not reference counted: it outlives the pairs
    Pair pair{&hostApp};
};

TEST_F(ConnectionTest, EditsReachTheSavedStateWheneverTheProcessorDoesNotProcess)
{
    const struct
    {
        const char* when;
        std::function<void(Pair&)> prepare;
        bool taken;
    } cases[] = {
        {"not set up", [](Pair&) {}, true},
        {"set up, inactive", [](Pair& t) { t.setUp(); }, true},
        {"active, not processing",
         [](Pair& t) {
             t.setUp();
             t.component->setActive(true);
         },
         true},
        {"processing, before its first block", [](Pair& t) { t.start(); }, false},
        {"processing",
         [](Pair& t) {
             t.start();
             t.runBlock();
         },
         false},
        {"processing switched off",
         [](Pair& t) {
             t.start();
             t.runBlock();
             t.audio->setProcessing(false);
         },
         true},
        {"deactivated after processing",
         [](Pair& t) {
             t.start();
             t.runBlock();
             t.audio->setProcessing(false);
             t.component->setActive(false);
         },
         true},
        {"stopped while its last block ran",
         [](Pair& t) {
             t.start();
             // The user deactivates the plug-in while the host's last block runs.
             Block<float> b(64, 2, 2);
             b.changes->meanwhile = [&t] {
                 t.audio->setProcessing(false);
                 t.component->setActive(false);
             };
             b.run(*t.audio);
         },
         true},
        {"flushed while inactive",
         [](Pair& t) {
             t.setUp();
             Block<float> flush(0, 2, 2);
             flush.run(*t.audio);
         },
         true},
        {"processing switched on again",
         [](Pair& t) {
             t.start();
             t.audio->setProcessing(false);
             t.audio->setProcessing(true);
         },
         false},
        // Hosts that never call setProcessing: a block since the last stop means processing.
        {"blocks without setProcessing",
         [](Pair& t) {
             t.setUp();
             t.component->setActive(true);
             t.runBlock();
         },
         false},
        {"deactivated after blocks without setProcessing",
         [](Pair& t) {
             t.setUp();
             t.component->setActive(true);
             t.runBlock();
             t.component->setActive(false);
         },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.when);
        Pair p(&hostApp);
        c.prepare(p);
        p.edit(Mini::Centre, 0.25);
        p.gesture(Mini::Waveform, 0.3);    // the processor snaps it to Saw up
        p.edit(Mini::ControlMeter, 0.125); // the meter is the processor's to say
        ParamValues expected = Mini::defaults();
        if (c.taken)
        {
            expected[Mini::Centre] = 0.25;
            expected[Mini::Waveform] = 0.5;
        }
        EXPECT_EQ(p.saved(), expected);
    }
}

// The Ardour case: values changed while the plug-in is deactivated. They are saved, and
// processing starts from them, with no glide; a state the controller follows is not sent back.
TEST_F(ConnectionTest, ProcessingStartsFromValuesEditedWhileDeactivated)
{
    pair.start();
    pair.runBlock();
    pair.audio->setProcessing(false);
    pair.component->setActive(false);

    ParamValues edited = Mini::defaults();
    edited[Mini::Mode] = 0.0; // Manual
    edited[Mini::Centre] = 0.9;
    edited[Mini::Blend] = 1.0;
    edited[Mini::Resonance] = 0.75;
    for (ParamID id : {Mini::Mode, Mini::Centre, Mini::Blend, Mini::Resonance})
        pair.gesture(id, edited[id]);
    EXPECT_EQ(pair.saved(), edited);

    // The host reloads the same state into both: nothing changes, nothing is sent back.
    testhost::ByteStream s(testhost::stateBytes(edited));
    ASSERT_EQ(pair.component->setState(&s), kResultOk);
    s.rewind();
    ASSERT_EQ(pair.controller->setComponentState(&s), kResultOk);
    EXPECT_EQ(pair.saved(), edited);

    pair.setUp(kSample64);
    pair.component->setActive(true);
    pair.audio->setProcessing(true);
    Block<double> b(256, 2, 2);
    for (int n = 0; n < b.frames; ++n)
        b.in[0][n] = b.in[1][n] = std::sin(0.05 * n);
    b.run(*pair.audio);
    reference::PlainFilter plain;
    plain.setup(rateHz);
    std::copy(edited.begin(), edited.end(), plain.targets.begin());
    plain.reset();
    for (int n = 0; n < b.frames; ++n)
        ASSERT_EQ(b.out[0][n], plain.processSample(b.in[0][n])) << n;
    EXPECT_EQ(pair.saved(), edited);
}

// While processing, the queues are the one path: an edit sent then is not taken, then or later,
// so it can neither come twice nor overtake the automation.
TEST_F(ConnectionTest, WhileProcessingOnlyTheQueuesBringValues)
{
    pair.start();
    pair.runBlock();
    pair.edit(Mini::Centre, 0.25);
    Block<float> b(64, 2, 2);
    b.changes->point(Mini::Centre, 3, 0.7);
    b.run(*pair.audio);
    pair.runBlock();
    EXPECT_EQ(pair.saved()[Mini::Centre], 0.7);
    pair.audio->setProcessing(false);
    pair.component->setActive(false);
    EXPECT_EQ(pair.saved()[Mini::Centre], 0.7);
}

// A host that never calls setProcessing: an edit that comes while its first block runs is the
// queues' to bring. Taken with the values from before that block, it would undo the block's
// automation at the next one.
TEST_F(ConnectionTest, AnEditWhileTheFirstBlockRunsDoesNotUndoItsAutomation)
{
    pair.setUp();
    pair.component->setActive(true);
    Block<float> first(64, 2, 2);
    first.changes->meanwhile = [this] { pair.edit(Mini::Depth, 0.9); };
    first.changes->point(Mini::Centre, 0, 0.7);
    first.run(*pair.audio);
    pair.runBlock();
    ParamValues expected = Mini::defaults();
    expected[Mini::Centre] = 0.7;
    EXPECT_EQ(pair.saved(), expected);
}

TEST_F(ConnectionTest, TheControllerSendsEveryValueItLearnsButThoseOfTheProcessor)
{
    testhost::ProcessorStandIn standIn;
    pair.controllerPoint->disconnect(pair.componentPoint);
    ASSERT_EQ(pair.controllerPoint->connect(&standIn), kResultOk);

    pair.controller->setParamNormalized(Mini::Depth, 1.7);
    pair.controller->setParamNormalized(Mini::Centre, std::numeric_limits<double>::quiet_NaN());
    pair.controller->performEdit(Mini::Waveform, 0.3);
    pair.controller->setParamNormalized(Mini::ControlMeter, 0.5);
    pair.controller->setParamNormalized(999, 0.5);
    pair.controller->performEdit(Mini::ControlMeter, 0.5);
    testhost::ByteStream s(testhost::stateBytes(Mini::defaults()));
    ASSERT_EQ(pair.controller->setComponentState(&s), kResultOk);

    const std::vector<ParamEdit> expected = {{Mini::Depth, 1.0}, {Mini::Centre, 0.0}, {Mini::Waveform, 0.3}};
    EXPECT_EQ(standIn.received, expected);
    EXPECT_EQ(standIn.malformed, 0);
    pair.controllerPoint->disconnect(&standIn);

    // Not connected, or no host context to make messages: nothing is sent, the value is kept.
    pair.controller->setParamNormalized(Mini::Depth, 0.5);
    IPtr<Controller> alone =
        owned(static_cast<Controller*>(static_cast<IEditController*>(Controller::create(nullptr))));
    ASSERT_EQ(alone->initialize(nullptr), kResultOk);
    FUnknownPtr<IConnectionPoint>(static_cast<IEditController*>(alone.get()))->connect(&standIn);
    EXPECT_EQ(alone->setParamNormalized(Mini::Depth, 0.5), kResultTrue);
    EXPECT_EQ(alone->getParamNormalized(Mini::Depth), 0.5);
    EXPECT_EQ(standIn.received, expected);
    alone->terminate();
}

} // namespace
