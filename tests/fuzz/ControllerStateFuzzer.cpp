// The controller's own 12-byte state from any bytes: a stream shorter than four bytes is
// accepted and changes nothing, a valid one sets the look and saves back to the same twelve
// bytes, anything else is refused and keeps the look.
#include "controller/Controller.h"
#include "fuzz/Require.h"
#include "params/Mini.h"
#include "support/ByteStream.h"
#include "vst3/ControllerState.h"

#include <cstring>
#include <vector>

using namespace Steinberg;
using testhost::ByteStream;

namespace {

constexpr std::int32_t earlierLook = Mini::Vintage;

std::int32_t word(const std::uint8_t* bytes)
{
    std::int32_t v;
    std::memcpy(&v, bytes, sizeof v); // little-endian, as on every platform we build
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IPtr<Controller> controller =
        owned(static_cast<Controller*>(static_cast<Vst::IEditController*>(Controller::create(nullptr))));
    controller->appearance = earlierLook;

    ByteStream in(std::vector<std::uint8_t>(data, data + size));
    const tresult result = controller->setState(&in);

    const bool valid = size >= 12 && word(data) == ControllerState::magic &&
                       word(data + 4) == ControllerState::version && word(data + 8) >= Mini::Original &&
                       word(data + 8) <= Mini::Silver;
    if (size < 4)
        require(result == kResultOk && controller->appearance == earlierLook,
                "a stream under four bytes is nothing saved");
    else if (!valid)
        require(result == kResultFalse && controller->appearance == earlierLook, "a refusal keeps the look");
    else
    {
        require(result == kResultOk && controller->appearance == word(data + 8), "a valid stream sets the look");
        ByteStream out;
        require(controller->getState(&out) == kResultOk, "getState succeeds");
        require(out.bytes == std::vector<std::uint8_t>(data, data + 12), "the look saves back to the same bytes");
    }
    return 0;
}
