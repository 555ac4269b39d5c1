// The processor state stream from any bytes, through the processor's IComponent::setState and
// the controller's setComponentState. Both readers agree on what they accept; a refused stream
// changes nothing; an accepted one is saved back to the bit, before and after a block has run.
#include "fuzz/Require.h"
#include "support/ByteStream.h"
#include "support/ProcessorHarness.h"
#include "support/Vst3Plugin.h"

#include <cstring>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::ByteStream;

namespace {

// What both objects hold before the stream under test arrives; every value differs from the
// defaults, so a partial load would show.
const double earlier[paramCount] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.3, 0.3, 0.7, 1.0};

std::vector<std::uint8_t> saved(IComponent& component)
{
    ByteStream s;
    require(component.getState(&s) == kResultOk, "getState succeeds");
    return s.bytes;
}

// One processor and controller for the whole run: making them for each input would cost more
// than the input itself. Each input starts by loading the earlier state into both.
struct Pair : testhost::HostedVst3Plugin
{
    testhost::Block<float> block{16, 2, 2};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Pair pair;
    IComponent& component = *pair.component;
    IEditController& controller = *pair.controller;
    const std::vector<std::uint8_t> input(data, data + size);
    static const std::vector<std::uint8_t> before = testhost::stateBytes(earlier);

    ByteStream first(before), firstFollow(before);
    require(component.setState(&first) == kResultOk && controller.setComponentState(&firstFollow) == kResultOk,
            "the earlier state loads");

    ByteStream in(input), follow(input);
    const bool accepted = component.setState(&in) == kResultOk;
    const bool followed = controller.setComponentState(&follow) == kResultOk;
    require(accepted == followed, "processor and controller accept the same streams");

    const std::vector<std::uint8_t> expected =
        accepted ? std::vector<std::uint8_t>(input.begin(), input.begin() + 96) : before;
    require(saved(component) == expected, "a refusal changes nothing, an acceptance round-trips");
    for (ParamID id = 0; id < paramCount; ++id)
    {
        double v;
        std::memcpy(&v, expected.data() + 8 + 8 * id, sizeof v);
        require(Mini::sameBits(controller.getParamNormalized(id), v), "the controller follows to the bit");
    }

    pair.block.run(*pair.audio);
    require(saved(component) == expected, "a block without automation keeps the values");
    return 0;
}
