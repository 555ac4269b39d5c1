// Calls a careless or hostile host can make, through the interfaces of the built bundle: IDs and
// indices out of range, null pointers, non-finite and huge values, malformed strings, extreme
// block sizes and sample rates, calls out of order. Each row gets fresh objects and must end in
// the result code it names: no crash, no exception, no write past a host buffer (the sanitized
// build and the canaries below watch for that).
#include "host/HostFixture.h"
#include "hosting/PluginModule.h"
#include "params/Mini.h"
#include "support/ByteStream.h"
#include "support/ProcessorHarness.h"
#include "support/Text.h"
#include "vst3/EditMessage.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::ascii;
using testhost::Block;
using testhost::ByteStream;

namespace {

// The block size `plugin` announces in its set-up. The oversized-block row multiplies it, so that
// row stays above the limit if this number changes.
constexpr int32 maxBlock = 512;
constexpr double inf = std::numeric_limits<double>::infinity();
// Serves twice: as a hostile input, and as the default of `stored` in `editMessage` and `expected`
// in `entry`, where it means "no value to check". NaN equals nothing, itself included, so those
// places must ask `std::isnan` rather than compare.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Both ends of int32 are tried as indices, sample offsets and block lengths, since arithmetic on
// them (adding one, negating) is where an unchecked callee would overflow.
constexpr int32 int32Max = std::numeric_limits<int32>::max();
constexpr int32 int32Min = std::numeric_limits<int32>::min();

// A message that comes without its attribute list.
class BareMessage : public IMessage
{
public:
    // Keeps the pointer and makes no copy, so the string must outlive the message. The tests pass
    // a literal and `EditMessage::messageId`.
    explicit BareMessage(FIDString messageId) : id(messageId) {}
    FIDString PLUGIN_API getMessageID() override { return id; }
    void PLUGIN_API setMessageID(FIDString) override {}
    // The point of the class: a receiver that recognises the message ID and goes straight on to
    // read an attribute would dereference null here.
    IAttributeList* PLUGIN_API getAttributes() override { return nullptr; }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // A constant count, because the object lives on the test's stack: a receiver's `release` must
    // not delete it, and the count tells nothing about who still holds it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    FIDString id;
};

// A host string buffer with guard units behind its 128: what a callee writes past the end
// shows up there.
struct GuardedString
{
    static constexpr char16 guard = 0x7E57;
    // 128 units are what the SDK's `String128` gives a callee. The 16 behind them (indices 128 to
    // 143) belong to the same array, so a short overrun lands in memory the test can inspect.
    char16 units[128 + 16];

    // The first 128 units are filled as well, so there is no terminator in the buffer until the
    // callee writes one. Read `text()` only after a call that was meant to write.
    GuardedString() { std::fill(std::begin(units), std::end(units), guard); }
    bool guardsIntact() const
    {
        // Starts at index 128, the first unit the callee may not touch. A full text of 127 units
        // puts its terminator at index 127 and still passes.
        return std::all_of(units + 128, std::end(units), [](char16 u) { return u == guard; });
    }
    std::string text() const { return ascii(units); }
};

// Widens char by char, which is right for ASCII only. The string's `data()` ends in a zero, so it
// can be handed to a call that expects terminated text.
std::basic_string<TChar> typed(const std::string& text) { return {text.begin(), text.end()}; }

// A text message whose text holds a lone surrogate (which the SDK's UTF-8 conversion on Linux
// throws on).
struct MalformedText
{
    HostMessage message;
    MalformedText()
    {
        message.setMessageID("TextMessage");
        // 0xD800 opens a surrogate pair, but 'b' follows where the low half belongs, so the text
        // is not valid UTF-16. The valid letters on both sides put the fault in the middle of the
        // text.
        const TChar text[] = {'a', 0xD800, 'b', 0};
        message.getAttributes()->setString("Text", text);
    }
};

// Proves that nothing non-finite came out, not that anything was written: the -99 an untouched
// output keeps is finite too. Rows that care whether samples were written compare with -99
// themselves.
template <typename Sample> bool outputsFinite(const Block<Sample>& b)
{
    for (const auto& channel : b.out)
        for (Sample s : channel)
            if (!std::isfinite(s))
                return false;
    return true;
}

template <typename Sample> bool meterInRange(const Block<Sample>& b)
{
    // Asks for exactly one output queue with exactly one point, so a doubled or missing meter
    // report fails. The count is tested first, which keeps `queues[0]` from being read when there
    // is no queue.
    if (b.reports->count != 1 || b.reports->queues[0].count != 1)
        return false;
    const double v = b.reports->queues[0].values[0];
    // A NaN fails both comparisons, so it counts as out of range without a check of its own.
    return v >= 0.0 && v <= 1.0;
}

// One processor and one controller from the bundle's factory.
struct Plugin
{
    // `plugin` fills these three by position, so their order matters. `audio` is a second
    // interface of the object behind `component`, not a further object.
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> audio;
    IPtr<IEditController> controller;

    // Run a stereo 32-bit block; it stays inspectable afterwards.
    tresult run(Block<float>& b) { return audio->process(b.data); }
    // Queries the connection point anew for each message. The message is passed by address and
    // stays the caller's, which lets rows use one on the stack.
    tresult tell(IMessage& message) { return FUnknownPtr<IConnectionPoint>(component)->notify(&message); }

    // Reads the processor's parameter values back through its saved state, the one view of them
    // these rows use. The result is indexed by parameter ID, as in `savedValues()[Mini::Depth]`.
    // It calls `getState` on the live processor, so it can be used before and after a call to
    // compare.
    std::vector<double> savedValues()
    {
        ByteStream s;
        EXPECT_EQ(component->getState(&s), kResultOk);
        std::vector<double> v(paramCount);
        // 96 bytes are 8 bytes ahead of the values plus 11 doubles of 8 bytes (88). With any other
        // size nothing is copied and the values stay 0, so a change of the state's layout has to
        // be followed here.
        if (s.bytes.size() == 96)
            std::memcpy(v.data(), s.bytes.data() + 8, 88);
        return v;
    }
};

struct Row
{
    const char* call;
    // Makes the call on fresh objects and returns its result for `runRows` to compare. Side
    // effects, such as outputs or stored values, are checked inside with EXPECT, which reports a
    // failure and lets the later rows run.
    std::function<tresult(Plugin&)> run;
    tresult expected;
};

class HostileCalls : public testing::Test
{
protected:
    PluginModule module{testhost::bundlePath};
    // Must be let go before the module exits, since the object's code lives in the module.
    // `TearDown` does so by hand.
    IPtr<IPluginFactory> factory;
    HostApplication hostApp; // not reference counted: it outlives every plug-in object

    void SetUp() override
    {
        // Each step needs the one before: a module that did not load cannot be entered, and the
        // factory is fetched only after entry. ASSERT ends the set-up at the first failure, and
        // googletest then skips the test body.
        ASSERT_TRUE(module.isLoaded()) << module.error();
        ASSERT_TRUE(module.enter());
        // `owned` takes over the reference that `getFactory` hands out. A plain `IPtr` made from
        // the pointer would add a second one, and the factory would never reach zero.
        factory = owned(module.getFactory());
        ASSERT_TRUE(factory);
    }
    void TearDown() override
    {
        // Releases the factory while its module is still entered. After `exit` the call would run
        // into a library that has already cleaned up.
        factory = nullptr;
        EXPECT_TRUE(module.exit());
    }

    const char* classId(int32 index)
    {
        // Static so that the returned `cid` stays valid after the call. The next call overwrites
        // it, so use the pointer at once, as the callers do, and do not keep two of them.
        static PClassInfo info;
        EXPECT_EQ(factory->getClassInfo(index, &info), kResultOk);
        return info.cid;
    }

    template <typename Interface> IPtr<Interface> create(int32 classIndex)
    {
        // Starts as null, so a failed creation gives an empty `IPtr` instead of a stray pointer.
        // The EXPECT below only records the failure and does not stop the caller.
        Interface* obj = nullptr;
        EXPECT_EQ(factory->createInstance(classId(classIndex), Interface::iid, reinterpret_cast<void**>(&obj)),
                  kResultOk);
        return owned(obj);
    }

    // Fresh objects; with `started`, initialized with a host context, connected and processing at
    // 48 kHz as a host starts them.
    Plugin plugin(bool started)
    {
        // Class 0 of the factory is the processor's component and class 1 the controller. `audio`
        // has to wait for the next line because it is queried from the finished component.
        Plugin p{create<IComponent>(0), nullptr, create<IEditController>(1)};
        p.audio = FUnknownPtr<IAudioProcessor>(p.component);
        if (started)
        {
            // The order is the one VST 3 lays down: initialize both, connect them, set up
            // processing, then activate, then start processing. `setupProcessing` belongs before
            // `setActive(true)`, as a set-up is meant for an inactive component.
            EXPECT_EQ(p.component->initialize(&hostApp), kResultOk);
            EXPECT_EQ(p.controller->initialize(&hostApp), kResultOk);
            FUnknownPtr<IConnectionPoint> componentPoint(p.component), controllerPoint(p.controller);
            // A connection has two ends, and `connect` tells only the one it is called on, hence
            // two calls.
            EXPECT_EQ(componentPoint->connect(controllerPoint), kResultOk);
            EXPECT_EQ(controllerPoint->connect(componentPoint), kResultOk);
            // The baseline for started rows: real time, 32-bit samples, at most 512 a block, 48
            // kHz. Rows that test a set-up call `setupProcessing` again on top of this, while the
            // processor is active.
            ProcessSetup setup{kRealtime, kSample32, maxBlock, 48000.0};
            EXPECT_EQ(p.audio->setupProcessing(setup), kResultOk);
            EXPECT_EQ(p.component->setActive(true), kResultOk);
            EXPECT_EQ(p.audio->setProcessing(true), kResultOk);
        }
        return p;
    }

    void runRows(const std::vector<Row>& rows, bool started)
    {
        for (const Row& row : rows)
        {
            // Set before the objects are made, so a failure inside `plugin` also names the row it
            // happened in.
            SCOPED_TRACE(row.call);
            // A new pair for each row: what one hostile call leaves behind cannot hide or cause a
            // failure in the next, and rows can be reordered or removed freely.
            Plugin p = plugin(started);
            EXPECT_EQ(row.run(p), row.expected);
            // Undoes `plugin` in reverse: the two ends are parted before either is terminated, so
            // neither is left connected to a terminated peer. The results are ignored because rows
            // run with `started` false never connected or may not be initialized. The calls are
            // made all the same, and must not crash.
            FUnknownPtr<IConnectionPoint>(p.component)->disconnect(FUnknownPtr<IConnectionPoint>(p.controller));
            FUnknownPtr<IConnectionPoint>(p.controller)->disconnect(FUnknownPtr<IConnectionPoint>(p.component));
            p.controller->terminate();
            p.component->terminate();
        }
    }
};

TEST_F(HostileCalls, factory)
{
    PClassInfo info{};
    PClassInfo2 info2{};
    PClassInfoW infoW{};
    FUnknownPtr<IPluginFactory3> factory3(factory);
    ASSERT_TRUE(factory3);
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
    // The valid indices are 0 and 1, so 2 is the first one past the end and -1 the last one before
    // the start. The extremes catch a check that does arithmetic on the index first.
    for (int32 index : {-1, 2, int32Max, int32Min})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(factory->getClassInfo(index, &info), kInvalidArgument);
        EXPECT_EQ(factory3->getClassInfo2(index, &info2), kInvalidArgument);
        EXPECT_EQ(factory3->getClassInfoUnicode(index, &infoW), kInvalidArgument);
    }
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory3->getClassInfo2(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory3->getClassInfoUnicode(0, nullptr), kInvalidArgument);

    // Any non-null address will do. It makes the check after the failed call mean something: the
    // factory has to clear the pointer itself, or a host could go on to use a stale one.
    void* obj = &info;
    EXPECT_EQ(factory->createInstance(nullptr, IComponent::iid, &obj), kInvalidArgument);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(classId(0), nullptr, &obj), kInvalidArgument);
    EXPECT_EQ(factory->createInstance(classId(0), IComponent::iid, nullptr), kInvalidArgument);
    const TUID unknownClass = {};
    EXPECT_EQ(factory->createInstance(unknownClass, IComponent::iid, &obj), kNoInterface);
    // The class exists but is the processor, which does not offer the controller's interface. This
    // takes another path than an unknown class ID, yet gives the same result, and must also leave
    // no object behind.
    EXPECT_EQ(factory->createInstance(classId(0), IEditController::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->queryInterface(IPluginFactory::iid, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->queryInterface(nullptr, &obj), kInvalidArgument);
}

TEST_F(HostileCalls, processor)
{
    // A set-up, then one stereo block: it must run and stay finite.
    auto setUpThenRun = [](double rateHz, int32 maxFrames) {
        // Captures by value: the row runs long after `setUpThenRun` has returned, when references
        // to its parameters would dangle. The other row makers here do the same.
        return [=](Plugin& p) {
            ProcessSetup setup{kRealtime, kSample32, maxFrames, rateHz};
            // The result is kept and returned at the end, so the row checks it after the block has
            // run. The block runs whatever the set-up answered, as a careless host would do it.
            const tresult result = p.audio->setupProcessing(setup);
            Block<float> b(64, 2, 2);
            b.in[0].assign(64, 0.5f);
            EXPECT_EQ(p.run(b), kResultOk);
            EXPECT_TRUE(outputsFinite(b));
            EXPECT_TRUE(meterInRange(b));
            // Written as a negation so that NaN, which fails every comparison, falls in too. NaN,
            // +inf, -48000 and 1e300 enter the branch and must report no tail. 0 and 1 Hz do not
            // enter. 4294967296 is 2^32, the first rate that no longer fits the 32-bit count
            // `getTailSamples` returns.
            if (!(rateHz >= 0 && rateHz < 4294967296.0))
            {
                EXPECT_EQ(p.audio->getTailSamples(), 0u);
            }
            return result;
        };
    };
    auto busInfo = [](MediaType type, int32 index) {
        return [=](Plugin& p) {
            BusInfo info{};
            return p.component->getBusInfo(type, kInput, index, info);
        };
    };
    // These three are captured by reference in rows below and must therefore stay alive until
    // `runRows` returns.
    BareMessage bare("TextMessage");
    BareMessage bareEdit(EditMessage::messageId);
    MalformedText malformed;
    // An edit message as the controller sends one, its attributes written by `fill`, to a
    // processor switched off, which takes a well-formed one: then `id` must hold `stored`, and
    // otherwise nothing may change.
    auto editMessage = [](std::function<void(IAttributeList&)> fill, ParamID id = 0, double stored = nan) {
        return [=](Plugin& p) {
            // `plugin` leaves the processor processing, and in that state an edit message is
            // answered but not stored, as a later row shows. Without this call the rows that
            // expect a stored value would fail.
            p.audio->setProcessing(false);
            // A snapshot of every saved value, taken before the message. With `stored` given, one
            // entry is replaced: NaN sent for Depth expects the old values with Depth at 0.
            // Without it the list must come back unchanged, which also catches a write to a wrong
            // parameter.
            std::vector<double> expected = p.savedValues();
            if (!std::isnan(stored))
                expected[id] = stored;
            HostMessage message;
            message.setMessageID(EditMessage::messageId);
            fill(*message.getAttributes());
            const tresult r = p.tell(message);
            EXPECT_EQ(p.savedValues(), expected);
            return r;
        };
    };
    // The ID is 64 bits wide, like the message attribute. That allows 2^32 + 2, which becomes 2
    // when cut to 32 bits: a receiver that narrows before it checks the range would edit parameter
    // 2. Likewise -1 turns into a huge unsigned ID.
    auto idAndValue = [](int64 id, double value) {
        return [=](IAttributeList& a) {
            a.setInt(EditMessage::idKey, id);
            a.setFloat(EditMessage::valueKey, value);
        };
    };

    // One row a line, as a table reads.

    // clang-format off
    const std::vector<Row> rows = {
        {"queryInterface into a null pointer", [](Plugin& p) { return p.component->queryInterface(IComponent::iid, nullptr); }, kInvalidArgument},
        {"queryInterface for a null interface ID", [](Plugin& p) {
             void* obj = nullptr;
             return p.component->queryInterface(nullptr, &obj);
         }, kInvalidArgument},
        {"initialize again, without a context", [](Plugin& p) {
             const tresult r = p.component->initialize(nullptr);
             // The refused second call must not have added its buses again: still one audio input,
             // not two.
             EXPECT_EQ(p.component->getBusCount(kAudio, kInput), 1);
             return r;
         }, kResultFalse},
        {"controller class ID into null", [](Plugin& p) { return p.component->getControllerClassId(nullptr); }, kInvalidArgument},
        {"bus info at index -1", busInfo(kAudio, -1), kInvalidArgument},
        {"bus info at index 1", busInfo(kAudio, 1), kInvalidArgument},
        {"bus info at INT32_MAX", busInfo(kAudio, int32Max), kInvalidArgument},
        {"bus info of media type 7", busInfo(7, 0), kInvalidArgument},
        {"activate bus 5", [](Plugin& p) { return p.component->activateBus(kAudio, kOutput, 5, true); }, kInvalidArgument},
        {"arrangements from null arrays", [](Plugin& p) { return p.audio->setBusArrangements(nullptr, 1, nullptr, 1); }, kResultFalse},
        {"arrangements for -1 buses", [](Plugin& p) {
             // Here the pointers are good and only the counts are wrong, the reverse of the row
             // before, so each check is exercised by itself.
             SpeakerArrangement stereo = SpeakerArr::kStereo;
             return p.audio->setBusArrangements(&stereo, -1, &stereo, -1);
         }, kResultFalse},
        {"arrangement of bus 9", [](Plugin& p) {
             SpeakerArrangement a = 0;
             return p.audio->getBusArrangement(kOutput, 9, a);
         }, kInvalidArgument},
        {"set-up at NaN Hz", setUpThenRun(nan, maxBlock), kResultOk},
        {"set-up at +inf Hz", setUpThenRun(inf, maxBlock), kResultOk},
        {"set-up at -48000 Hz", setUpThenRun(-48000.0, maxBlock), kResultOk},
        {"set-up at 0 Hz", setUpThenRun(0.0, maxBlock), kResultOk},
        {"set-up at 1e300 Hz", setUpThenRun(1e300, maxBlock), kResultOk},
        {"set-up at 1 Hz", setUpThenRun(1.0, maxBlock), kResultOk},
        {"set-up with sample size 7", [](Plugin& p) {
             // Neither `kSample32` (0) nor `kSample64` (1).
             ProcessSetup setup{kRealtime, 7, maxBlock, 48000.0};
             return p.audio->setupProcessing(setup);
         }, kResultFalse},
        {"block above a negative announced maximum", [](Plugin& p) {
             ProcessSetup setup{kRealtime, kSample32, -1, 48000.0};
             p.audio->setupProcessing(setup);
             Block<float> b(16, 2, 2);
             const tresult r = p.run(b);
             // The last of the 16 samples. No block length is at most -1, so a processor that
             // trusted the announced maximum would write nothing and leave -99 here.
             EXPECT_NE(b.out[0][15], -99.f);
             EXPECT_TRUE(meterInRange(b));
             return r;
         }, kResultOk},
        {"block of 64 times the announced maximum", [](Plugin& p) {
             // 64 times 512 is 32768 samples in a single call.
             Block<float> b(64 * maxBlock, 2, 2);
             b.in[0].assign(b.in[0].size(), 0.5f);
             // At sample 32256, where the last stretch of 512 begins. Only a processor that works
             // through the whole block gets to this point.
             b.changes->point(Mini::Depth, 63 * maxBlock, 1.0);
             const tresult r = p.run(b);
             // The very last sample of the second channel: it shows that the block was rendered to
             // its end and not cut at the announced maximum.
             EXPECT_NE(b.out[1].back(), -99.f);
             EXPECT_TRUE(outputsFinite(b));
             // The meter point sits at 32767, the last sample of the host's whole block. An offset
             // counted within an inner stretch of 512 would be at most 511.
             EXPECT_EQ(b.reports->queues[0].offsets[0], 64 * maxBlock - 1);
             EXPECT_EQ(p.savedValues()[Mini::Depth], 1.0);
             return r;
         }, kResultOk},
        {"block of INT32_MIN samples", [](Plugin& p) {
             Block<float> b(16, 2, 2);
             // Set after the buffers are built, so they hold 16 real samples while the block
             // claims a negative length. Nothing may be written, yet the meter still reports once.
             b.data.numSamples = int32Min;
             const tresult r = p.run(b);
             EXPECT_EQ(b.out[0][0], -99.f);
             EXPECT_TRUE(meterInRange(b));
             return r;
         }, kResultOk},
        {"a thousand input buses claimed, none given", [](Plugin& p) {
             Block<float> b(64, 2, 2);
             b.data.numInputs = 1000;
             // With the array null, the claimed count must not lead to a read of even the first
             // bus.
             b.data.inputs = nullptr;
             const tresult r = p.run(b);
             EXPECT_TRUE(outputsFinite(b));
             return r;
         }, kResultOk},
        {"negative channel counts", [](Plugin& p) {
             Block<float> b(64, 2, 2);
             b.inBus.numChannels = -2;
             b.outBus.numChannels = -2;
             const tresult r = p.run(b);
             // With -2 channels there is none to write to, so the real buffers behind the bus keep
             // their -99. Taken as unsigned, -2 would be a huge count.
             EXPECT_EQ(b.out[0][0], -99.f);
             return r;
         }, kResultOk},
        {"unknown sample size symbol", [](Plugin& p) {
             Block<float> b(64, 2, 2);
             b.data.symbolicSampleSize = 99;
             const tresult r = p.run(b);
             EXPECT_TRUE(outputsFinite(b));
             return r;
         }, kResultOk},
        {"non-finite and huge samples", [](Plugin& p) {
             Block<float> b(64, 2, 2);
             // Six values that upset arithmetic in different ways: NaN spreads through sums and
             // filter memory, the infinities cancel to NaN, the largest floats overflow when added
             // or scaled, and the smallest denormal underflows.
             const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
             // Cycles through the six, so each comes up at least ten times in 64 samples and
             // follows a different one. Both channels get the same value at the same time.
             for (int n = 0; n < 64; ++n)
                 b.in[0][n] = b.in[1][n] = specials[n % 6];
             const tresult r = p.run(b);
             EXPECT_TRUE(outputsFinite(b));
             EXPECT_TRUE(meterInRange(b));
             return r;
         }, kResultOk},
        {"parameter points out of every range", [](Plugin& p) {
             Block<float> b(64, 2, 2);
             const double values[] = {nan, inf, -inf, 1e300, -1e300, 0.5};
             // Even points lie at INT32_MIN, +2 and +4, odd ones at INT32_MAX, so offsets are
             // outside the block and out of order. Adding `id` to the index shifts the values: the
             // last point (i = 5) is 0.5 for ID 0, NaN for ID 1, +inf for ID 2. So parameters end
             // on different kinds of bad value.
             for (ParamID id = 0; id < paramCount; ++id)
                 for (int i = 0; i < 6; ++i)
                     b.changes->point(id, i % 2 ? int32Max : int32Min + i, values[(id + i) % 6]);
             b.changes->point(0xFFFFFFFF, 3, 0.5);
             b.changes->point(Mini::ControlMeter, 3, 0.5);
             // A queue that claims -5 points, for a parameter that already has one: reading its
             // "last" point at count - 1 would ask for index -6.
             b.changes->extraQueue(Mini::Centre).count = -5;
             const tresult r = p.run(b);
             EXPECT_TRUE(outputsFinite(b));
             // Whatever came in, the state that would be saved must be in range. NaN fails this
             // too.
             for (double v : p.savedValues())
                 EXPECT_TRUE(v >= 0.0 && v <= 1.0) << v;
             return r;
         }, kResultOk},
        {"a hole in the parameter changes", [](Plugin& p) {
             Block<float> b(64, 2, 2);
             b.changes->point(Mini::Depth, 0, 1.0);
             b.changes->point(Mini::Blend, 0, 1.0);
             b.changes->point(Mini::Centre, 0, 1.0);
             // Bit 1 stands for the queue at index 1, which is Blend, the second one added. The
             // processor must step over it: Depth before it and Centre behind it still take
             // effect, and Blend keeps its default.
             b.changes->holes = 1u << 1;
             const tresult r = p.run(b);
             const std::vector<double> saved = p.savedValues();
             EXPECT_EQ(saved[Mini::Depth], 1.0);
             EXPECT_EQ(saved[Mini::Blend], Mini::specs[Mini::Blend].defaultValue);
             EXPECT_EQ(saved[Mini::Centre], 1.0);
             return r;
         }, kResultOk},
        {"state from null", [](Plugin& p) { return p.component->setState(nullptr); }, kResultFalse},
        {"state into null", [](Plugin& p) { return p.component->getState(nullptr); }, kInvalidArgument},
        {"state from an empty stream", [](Plugin& p) {
             ByteStream empty;
             return p.component->setState(&empty);
         }, kResultFalse},
        {"state into a stream that takes nothing", [](Plugin& p) {
             ByteStream full;
             // The stream refuses the first byte, so a `getState` that ignores what was written
             // would wrongly report success.
             full.writeLimit = 0;
             return p.component->getState(&full);
         }, kResultFalse},
        {"notify with null", [](Plugin& p) { return FUnknownPtr<IConnectionPoint>(p.component)->notify(nullptr); }, kInvalidArgument},
        {"notify with a text message without attributes", [&](Plugin& p) { return FUnknownPtr<IConnectionPoint>(p.component)->notify(&bare); }, kResultFalse},
        {"notify with a lone surrogate in a text message", [&](Plugin& p) { return FUnknownPtr<IConnectionPoint>(p.component)->notify(&malformed.message); }, kResultOk},
        {"notify with a message that is not text", [](Plugin& p) {
             HostMessage other;
             other.setMessageID("Other");
             return FUnknownPtr<IConnectionPoint>(p.component)->notify(&other);
         }, kResultFalse},
        {"edit message without attributes", [&](Plugin& p) { return p.tell(bareEdit); }, kResultFalse},
        {"edit message without a value", editMessage([](IAttributeList& a) { a.setInt(EditMessage::idKey, Mini::Depth); }), kResultFalse},
        {"edit message without an ID", editMessage([](IAttributeList& a) { a.setFloat(EditMessage::valueKey, 0.5); }), kResultFalse},
        {"edit message for ID 11", editMessage(idAndValue(11, 0.5)), kResultFalse},
        {"edit message for ID -1", editMessage(idAndValue(-1, 0.5)), kResultFalse},
        {"edit message for the meter", editMessage(idAndValue(Mini::ControlMeter, 0.5)), kResultFalse},
        {"edit message for ID 2^32 + 2", editMessage(idAndValue(0x100000002LL, 0.5)), kResultFalse},
        {"edit message of NaN, taken as 0", editMessage(idAndValue(Mini::Depth, nan), Mini::Depth, 0.0), kResultOk},
        {"edit message of 1e300, taken as 1", editMessage(idAndValue(Mini::Depth, 1e300), Mini::Depth, 1.0), kResultOk},
        {"edit message while processing, left to the queues", [&](Plugin& p) {
             HostMessage m;
             m.setMessageID(EditMessage::messageId);
             // Builds the attribute writer and calls it at once. `editMessage` is not used here,
             // since it would switch processing off.
             idAndValue(Mini::Depth, 1.0)(*m.getAttributes());
             const tresult r = p.tell(m);
             // The message is accepted with `kResultOk` but Depth stays at its default: during
             // processing, values are expected through the parameter queues, and taking them here
             // as well would give the value two sources.
             EXPECT_EQ(p.savedValues()[Mini::Depth], Mini::specs[Mini::Depth].defaultValue);
             return r;
         }, kResultOk},
        {"connect to null", [](Plugin& p) { return FUnknownPtr<IConnectionPoint>(p.component)->connect(nullptr); }, kInvalidArgument},
        {"disconnect from null", [](Plugin& p) { return FUnknownPtr<IConnectionPoint>(p.component)->disconnect(nullptr); }, kResultFalse},
    };
    // clang-format on
    runRows(rows, true);
}

TEST_F(HostileCalls, controller)
{
    auto parameterInfo = [](int32 index) {
        return [=](Plugin& p) {
            ParameterInfo info{};
            return p.controller->getParameterInfo(index, info);
        };
    };
    // The value text of `id` at `v`: it must stay inside the host's 128 units.
    auto valueText = [](ParamID id, double v, const char* expected = nullptr) {
        return [=](Plugin& p) {
            GuardedString s;
            const tresult r = p.controller->getParamStringByValue(id, v, s.units);
            EXPECT_TRUE(s.guardsIntact());
            // The text is read only after success. A refused call may have written nothing, and
            // the buffer then holds guard units with no terminator.
            if (r == kResultOk)
            {
                EXPECT_LT(s.text().size(), 128u);
            }
            if (expected)
            {
                EXPECT_EQ(s.text(), expected);
            }
            return r;
        };
    };
    // Text entry of `units` for `id`; `expected` is the value it must give.
    auto entry = [](ParamID id, std::basic_string<TChar> units, double expected = nan) {
        // `mutable` because `getParamValueByString` takes a non-const `TChar*`, and the captured
        // string would otherwise be const.
        return [=](Plugin& p) mutable {
            // -1 lies outside the normalized range, so it cannot be mistaken for a parsed value.
            // Rows that expect -1.0, such as letters for the meter, thereby check that a refused
            // entry leaves the host's variable alone.
            ParamValue v = -1;
            const tresult r = p.controller->getParamValueByString(id, units.data(), v);
            if (!std::isnan(expected))
            {
                EXPECT_EQ(v, expected);
            }
            return r;
        };
    };
    auto setValue = [](ParamID id, double v) {
        return [=](Plugin& p) {
            const tresult r = p.controller->setParamNormalized(id, v);
            // Both NaN and +inf must end up as 0, so +inf is treated as no number and not clamped
            // to 1. Compare the edit message of 1e300, which is finite and becomes 1.
            EXPECT_EQ(p.controller->getParamNormalized(id), 0.0);
            return r;
        };
    };
    // As many digits as a `String128` has units, none of them a zero. The number is far above
    // Centre's range, so the row expects the top value, 1.0.
    std::basic_string<TChar> unterminated(128, '9');
    BareMessage bare("TextMessage");
    MalformedText malformed;

    // One row a line, as a table reads.

    // clang-format off
    const std::vector<Row> rows = {
        {"parameter info at index -1", parameterInfo(-1), kResultFalse},
        {"parameter info at index 12", parameterInfo(12), kResultFalse},
        {"parameter info at INT32_MAX", parameterInfo(int32Max), kResultFalse},
        {"parameter info at INT32_MIN", parameterInfo(int32Min), kResultFalse},
        {"meter text of 0.25", valueText(Mini::ControlMeter, 0.25, "0.2500"), kResultOk},
        {"meter text of 1e300, cut to the buffer", [&](Plugin& p) {
             // Runs the shared checks first. That helper keeps its buffer to itself, so the text
             // is fetched again below for a closer look.
             const tresult r = valueText(Mini::ControlMeter, 1e300)(p);
             GuardedString s;
             p.controller->getParamStringByValue(Mini::ControlMeter, 1e300, s.units);
             // Written out, 1e300 has 301 digits before the point. 127 units and the terminator
             // are what fits in 128.
             EXPECT_EQ(s.text().size(), 127u);
             // Only 16 characters are compared, because the double nearest to 1e300 stops looking
             // like a one with zeros after about 17 digits.
             EXPECT_EQ(s.text().substr(0, 16), "1000000000000000");
             return r;
         }, kResultOk},
        {"meter text of -1e300", valueText(Mini::ControlMeter, -1e300), kResultOk},
        {"meter text of NaN", valueText(Mini::ControlMeter, nan), kResultOk},
        {"meter text of -inf", valueText(Mini::ControlMeter, -inf), kResultOk},
        {"Centre text of 1e300", valueText(Mini::Centre, 1e300, "8000.00 Hz"), kResultOk},
        {"meter text into null", [](Plugin& p) { return p.controller->getParamStringByValue(Mini::ControlMeter, 0.5, nullptr); }, kInvalidArgument},
        {"Depth text into null", [](Plugin& p) { return p.controller->getParamStringByValue(Mini::Depth, 0.5, nullptr); }, kInvalidArgument},
        {"text of ID 999", valueText(999, 0.5), kResultFalse},
        {"text of ID 0xFFFFFFFF", valueText(0xFFFFFFFF, 0.5), kResultFalse},
        {"text of ID 999 into null", [](Plugin& p) { return p.controller->getParamStringByValue(999, 0.5, nullptr); }, kResultFalse},
        {"meter entry from null", [](Plugin& p) {
             // For a known ID a null text is an invalid argument. The row before pairs the unknown
             // ID 999 with a null buffer and expects `kResultFalse`, so the ID is judged before
             // the pointer.
             ParamValue v = -1;
             return p.controller->getParamValueByString(Mini::ControlMeter, nullptr, v);
         }, kInvalidArgument},
        {"Depth entry from null", [](Plugin& p) {
             ParamValue v = -1;
             return p.controller->getParamValueByString(Mini::Depth, nullptr, v);
         }, kInvalidArgument},
        {"meter entry of 0.5 and a lone low surrogate", entry(Mini::ControlMeter, {'0', '.', '5', 0xDC00, 0}, 0.5), kResultOk},
        {"meter entry of a lone high surrogate", entry(Mini::ControlMeter, {0xD800, '1', 0}), kResultFalse},
        {"meter entry of 1e300", entry(Mini::ControlMeter, typed("1e300"), 1.0), kResultOk},
        {"meter entry of nan", entry(Mini::ControlMeter, typed("nan"), 0.0), kResultOk},
        {"meter entry of letters", entry(Mini::ControlMeter, typed("meter"), -1.0), kResultFalse},
        {"Waveform entry of unpaired surrogates", entry(Mini::Waveform, {0xDBFF, 0xDFFF, 0xD800, 0}), kResultFalse},
        {"entry for ID 999", entry(999, typed("0.5"), -1.0), kResultFalse},
        {"Centre entry of 128 units without a terminator", entry(Mini::Centre, unterminated, 1.0), kResultOk},
        {"Centre set to NaN", setValue(Mini::Centre, nan), kResultTrue},
        {"Centre set to +inf", setValue(Mini::Centre, inf), kResultTrue},
        {"meter set to NaN", setValue(Mini::ControlMeter, nan), kResultTrue},
        {"value of ID 999 set", [](Plugin& p) { return p.controller->setParamNormalized(999, 0.5); }, kResultFalse},
        {"component state from null", [](Plugin& p) { return p.controller->setComponentState(nullptr); }, kResultFalse},
        {"state from null", [](Plugin& p) { return p.controller->setState(nullptr); }, kInvalidArgument},
        {"state into null", [](Plugin& p) { return p.controller->getState(nullptr); }, kInvalidArgument},
        {"view named null", [](Plugin& p) { return p.controller->createView(nullptr) ? kResultTrue : kResultFalse; }, kResultFalse},
        {"view of an unknown type", [](Plugin& p) { return p.controller->createView("bogus") ? kResultTrue : kResultFalse; }, kResultFalse},
        {"initialize again, without a context", [](Plugin& p) {
             const tresult r = p.controller->initialize(nullptr);
             // Still 12, not 24: the refused call must not register the parameters a second time.
             // This count is also why index 12 is the first invalid one above.
             EXPECT_EQ(p.controller->getParameterCount(), 12);
             return r;
         }, kResultFalse},
        {"queryInterface into a null pointer", [](Plugin& p) { return p.controller->queryInterface(IEditController::iid, nullptr); }, kInvalidArgument},
        {"notify with a text message without attributes", [&](Plugin& p) { return FUnknownPtr<IConnectionPoint>(p.controller)->notify(&bare); }, kResultFalse},
        {"notify with a lone surrogate in a text message", [&](Plugin& p) { return FUnknownPtr<IConnectionPoint>(p.controller)->notify(&malformed.message); }, kResultOk},
    };
    // clang-format on
    runRows(rows, true);
}

// Before initialize and after terminate: no buses, no parameters, yet every call answers.
TEST_F(HostileCalls, outOfOrder)
{
    // One row a line, as a table reads.
    // clang-format off
    const std::vector<Row> rows = {
        {"process before initialize", [](Plugin& p) {
             Block<float> b(64, 2, 2);
             const tresult r = p.run(b);
             EXPECT_TRUE(outputsFinite(b));
             return r;
         }, kResultOk},
        {"arrangements before initialize", [](Plugin& p) {
             // One stereo bus each way is an ordinary request, refused here only because the buses
             // do not exist until `initialize`.
             SpeakerArrangement stereo = SpeakerArr::kStereo;
             return p.audio->setBusArrangements(&stereo, 1, &stereo, 1);
         }, kResultFalse},
        {"parameter info before initialize", [](Plugin& p) {
             ParameterInfo info{};
             return p.controller->getParameterInfo(0, info);
         }, kResultFalse},
        {"meter text before initialize", [](Plugin& p) {
             // The same request succeeds for a started controller. Here the meter is not
             // registered yet, so it is answered like an unknown ID.
             String128 s{};
             return p.controller->getParamStringByValue(Mini::ControlMeter, 0.5, s);
         }, kResultFalse},
        {"meter entry before initialize", [](Plugin& p) {
             ParamValue v = 0;
             auto s = typed("0.5");
             return p.controller->getParamValueByString(Mini::ControlMeter, s.data(), v);
         }, kResultFalse},
        {"process, set-up and state after terminate", [](Plugin& p) {
             // A missing host context is accepted on a first initialize. The refusal in the other
             // tests comes from calling it twice.
             EXPECT_EQ(p.component->initialize(nullptr), kResultOk);
             EXPECT_EQ(p.component->terminate(), kResultOk);
             ProcessSetup setup{kRealtime, kSample32, maxBlock, 44100.0};
             // A terminated processor still takes a set-up, runs a block and saves its state, so
             // these calls must not rely on anything `terminate` has released.
             EXPECT_EQ(p.audio->setupProcessing(setup), kResultOk);
             Block<float> b(64, 2, 2);
             EXPECT_EQ(p.run(b), kResultOk);
             ByteStream s;
             EXPECT_EQ(p.component->getState(&s), kResultOk);
             // After `terminate` the component can be initialized again and answers `kResultOk`.
             // The `terminate` in `runRows` then balances this last call.
             return p.component->initialize(nullptr);
         }, kResultOk},
        {"parameter info after terminate", [](Plugin& p) {
             // Initialize and terminate are both checked, so the row shows that index 0 is gone
             // because `terminate` removed the parameters, not because they were never there.
             EXPECT_EQ(p.controller->initialize(nullptr), kResultOk);
             EXPECT_EQ(p.controller->terminate(), kResultOk);
             ParameterInfo info{};
             return p.controller->getParameterInfo(0, info);
         }, kResultFalse},
    };
    // clang-format on
    runRows(rows, false);
}

} // namespace
