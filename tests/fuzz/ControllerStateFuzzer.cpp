// The controller's own state from any bytes: a stream shorter than four bytes is accepted and
// changes nothing; one whose twelve bytes are valid sets the look, and the editor size of its
// record or else the default, and saves back to the same twelve bytes (followed by a record only
// for a size other than the default); anything else is refused and keeps the look and size.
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
constexpr double earlierZoom = 2.5;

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
    controller->panel.look = earlierLook;
    controller->panel.zoom = earlierZoom;

    ByteStream in(std::vector<std::uint8_t>(data, data + size));
    const tresult result = controller->setState(&in);

    const bool valid = size >= 12 && word(data) == ControllerState::magic &&
                       word(data + 4) == ControllerState::version && word(data + 8) >= Mini::Original &&
                       word(data + 8) <= Mini::Silver;
    const bool kept = controller->panel.look == earlierLook && controller->panel.zoom == earlierZoom;
    if (size < 4)
        require(result == kResultOk && kept, "a stream under four bytes is nothing saved");
    else if (!valid)
        require(result == kResultFalse && kept, "a refusal keeps the look and the size");
    else
    {
        require(result == kResultOk && controller->panel.look == word(data + 8), "a valid stream sets the look");
        require(Mini::isEditorZoom(controller->panel.zoom), "the size is one the editor can take");
        ByteStream out;
        require(controller->getState(&out) == kResultOk, "getState succeeds");
        require(std::vector<std::uint8_t>(out.bytes.begin(), out.bytes.begin() + 12) ==
                    std::vector<std::uint8_t>(data, data + 12),
                "the look saves back to the same bytes");
        require((out.bytes.size() == 12) == (controller->panel.zoom == Mini::defaultEditorZoom),
                "a record follows only for a size other than the default");
        IPtr<Controller> other =
            owned(static_cast<Controller*>(static_cast<Vst::IEditController*>(Controller::create(nullptr))));
        out.rewind();
        require(other->setState(&out) == kResultOk && other->panel.zoom == controller->panel.zoom,
                "the size saves back to itself");
    }
    return 0;
}
