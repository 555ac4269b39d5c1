// The 96-byte processor state: the exact bytes written, the all-or-nothing reader, and what
// the processor does with a loaded state.
#include "processor/Processor.h"
#include "support/ByteStream.h"
#include "support/PlainReference.h"
#include "support/ProcessorHarness.h"
#include "vst3/ProcessorState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::ByteStream;
using testhost::stateBytes;

namespace {

const ParamValues defaults = Mini::defaults();
const double custom[11] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.3, 0.3, 0.7, 1.0};

class StateTest : public ::testing::Test
{
protected:
    IPtr<FUnknown> object = owned(Processor::create(nullptr));
    FUnknownPtr<IComponent> component{object};
    FUnknownPtr<IAudioProcessor> audio{object};

    void SetUp() override { ASSERT_EQ(component->initialize(nullptr), kResultOk); }
    void TearDown() override { component->terminate(); }

    std::vector<std::uint8_t> saved()
    {
        ByteStream s;
        EXPECT_EQ(component->getState(&s), kResultOk);
        return s.bytes;
    }
};

TEST_F(StateTest, freshProcessorWritesMagicVersionAndDefaults)
{
    const std::vector<std::uint8_t> bytes = saved();
    ASSERT_EQ(bytes.size(), 96u);
    const std::uint8_t header[8] = {0x31, 0x4C, 0x41, 0x4B, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 8), 0);
    EXPECT_EQ(bytes, stateBytes(defaults));
}

TEST_F(StateTest, roundTripIsBitExactAndLeavesExtraBytesUnread)
{
    std::vector<std::uint8_t> bytes = stateBytes(custom);
    bytes.insert(bytes.end(), {1, 2, 3});
    ByteStream in(bytes);
    ASSERT_EQ(component->setState(&in), kResultOk);
    EXPECT_EQ(in.cursor, 96u);
    EXPECT_EQ(saved(), stateBytes(custom)); // 0.3 for Bypass and Waveform is not snapped
}

TEST_F(StateTest, rejectedStreamsChangeNothing)
{
    ByteStream loaded(stateBytes(custom));
    ASSERT_EQ(component->setState(&loaded), kResultOk);
    const std::vector<std::uint8_t> before = saved();

    auto withValue = [](int index, double v) {
        double values[11];
        std::memcpy(values, custom, sizeof values);
        values[index] = v;
        return stateBytes(values);
    };
    std::vector<std::uint8_t> truncated = stateBytes(defaults);
    truncated.pop_back();
    std::vector<std::uint8_t> reversedMagic = stateBytes(defaults);
    std::reverse(reversedMagic.begin(), reversedMagic.begin() + 4);

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"95 bytes", truncated},
        {"empty", {}},
        {"version 2", stateBytes(defaults, 0x4B414C31, 2)},
        {"magic byte order reversed", reversedMagic},
        {"value just above 1", withValue(0, std::nextafter(1.0, 2.0))},
        {"negative value", withValue(10, -1e-300)},
        {"seventh value NaN", withValue(6, std::numeric_limits<double>::quiet_NaN())},
        {"infinite value", withValue(3, std::numeric_limits<double>::infinity())},
    };
    for (Case& c : cases)
    {
        ByteStream s(c.bytes);
        EXPECT_EQ(component->setState(&s), kResultFalse) << c.name;
        EXPECT_EQ(saved(), before) << c.name;
    }
    EXPECT_EQ(component->setState(nullptr), kResultFalse);
    EXPECT_EQ(saved(), before);
}

TEST_F(StateTest, valuesAtTheEdgesAreAccepted)
{
    const double edges[11] = {0.0, 1.0, -0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.5, 0.0, 1.0};
    ByteStream s(stateBytes(edges));
    ASSERT_EQ(component->setState(&s), kResultOk);
    EXPECT_EQ(saved(), stateBytes(edges)); // -0.0 kept as stored
}

TEST_F(StateTest, failedWritesAreReported)
{
    EXPECT_EQ(component->getState(nullptr), kInvalidArgument);
    for (std::size_t limit : {0u, 4u, 8u, 50u, 95u})
    {
        ByteStream s;
        s.writeLimit = limit;
        EXPECT_EQ(component->getState(&s), kResultFalse) << "room for " << limit << " bytes";
    }
}

// The saved state as loads and blocks interleave: a stream loaded but not yet taken by a block
// is saved as loaded; once a block has run, its values are saved, automation included; a newer
// load wins again until the next block.
TEST_F(StateTest, savesTheNewestOfLoadAndBlock)
{
    ProcessSetup setup{kRealtime, kSample32, 64, 48000};
    ASSERT_EQ(audio->setupProcessing(setup), kResultOk);
    auto load = [&](const std::vector<std::uint8_t>& bytes) {
        ByteStream s(bytes);
        return component->setState(&s);
    };
    auto runBlock = [&](ParamID automated, double value) {
        testhost::Block<float> b(32, 2, 2);
        b.changes->point(automated, 7, value);
        b.run(*audio);
    };
    double automated[11];
    std::copy(std::begin(custom), std::end(custom), automated);
    automated[Mini::Centre] = 0.9;

    ASSERT_EQ(load(stateBytes(custom)), kResultOk);
    EXPECT_EQ(saved(), stateBytes(custom));
    runBlock(Mini::Centre, 0.9);
    EXPECT_EQ(saved(), stateBytes(automated));

    ASSERT_EQ(load(stateBytes(defaults)), kResultOk);
    EXPECT_EQ(saved(), stateBytes(defaults));
    EXPECT_EQ(load(stateBytes(custom, 0x4B414C31, 2)), kResultFalse);
    EXPECT_EQ(saved(), stateBytes(defaults));
    runBlock(Mini::Centre, 0.5);
    EXPECT_EQ(saved(), stateBytes(defaults));

    // Of two loads before a block, the later one is what the block applies.
    ASSERT_EQ(load(stateBytes(custom)), kResultOk);
    ASSERT_EQ(load(stateBytes(automated)), kResultOk);
    runBlock(Mini::Depth, 0.3);
    EXPECT_EQ(saved(), stateBytes(automated));
}

// A loaded state applies at once, with no glide, while the LFO and the filter keep running;
// a stored Bypass of 0.3 reads as off and a Mode of 0.7 as LFO.
TEST_F(StateTest, loadedValuesActWithoutGliding)
{
    ProcessSetup setup{kRealtime, kSample64, 512, 48000};
    ASSERT_EQ(audio->setupProcessing(setup), kResultOk);
    reference::PlainFilter plain;
    plain.setup(48000);
    plain.reset();

    auto runBlock = [&](int frames) {
        testhost::Block<double> b(frames, 2, 2);
        for (int n = 0; n < frames; ++n)
            b.in[0][n] = b.in[1][n] = std::sin(0.05 * n);
        b.run(*audio);
        for (int n = 0; n < frames; ++n)
            ASSERT_EQ(b.out[0][n], plain.processSample(b.in[0][n])) << n;
    };
    runBlock(300);

    ByteStream s(stateBytes(custom));
    ASSERT_EQ(component->setState(&s), kResultOk);
    std::copy(std::begin(custom), std::end(custom), plain.targets.begin());
    plain.smoothed = plain.targets;
    runBlock(300);
}

} // namespace
