// Value texts and text entry for any ID, any value and any UTF-16 string. A text always stays
// inside the host's 128 units; the eleven parameters and the meter answer, other IDs are
// refused untouched; every text shown reads back to the value's position (stepped parameters),
// to within the printed precision (the others); text entry gives a value in [0, 1] or a refusal.
#include "controller/Controller.h"
#include "fuzz/Require.h"
#include "params/Mini.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int hostStringUnits = 128;
constexpr char16 guardUnit = 0x7E57;
// The meter's text carries four decimals, the eleven's "%.2f" two.
constexpr double meterTextStep = 0.00005;
constexpr double valueTextStep = 0.005;

struct HostString
{
    char16 units[hostStringUnits + 8];
    HostString() { std::fill(std::begin(units), std::end(units), guardUnit); }
    bool guardsIntact() const
    {
        return std::all_of(units + hostStringUnits, std::end(units), [](char16 u) { return u == guardUnit; });
    }
    bool terminated() const { return std::find(units, units + hostStringUnits, 0) != units + hostStringUnits; }
};

ParamID pickId(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 3))
    {
    case 0: return Mini::ControlMeter;
    case 1: return in.ConsumeIntegral<ParamID>();
    default: return in.ConsumeIntegralInRange<ParamID>(0, paramCount - 1);
    }
}

// Any bit pattern: NaNs with payloads, infinities, subnormals, huge values.
double anyDouble(FuzzedDataProvider& in)
{
    const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool inUnitRange(double v) { return v >= 0.0 && v <= 1.0; }

void checkShownTextReadsBack(IEditController& controller, ParamID id, double value, HostString& shown)
{
    ParamValue read = -1;
    require(controller.getParamValueByString(id, shown.units, read) == kResultOk, "a shown text reads back");
    require(inUnitRange(read), "a text reads as a value in [0, 1]");
    if (id == Mini::ControlMeter)
        require(std::fabs(read - Mini::clamp01(value)) <= meterTextStep * 1.0001, "the meter text reads back");
    else if (Mini::specs[id].steps != 0)
        require(Mini::position(id, read) == Mini::position(id, value), "a position name reads back to its position");
    else
    {
        const double shownPlain = Mini::toPlain(id, value);
        require(std::fabs(Mini::toPlain(id, read) - shownPlain) <= valueTextStep + 1e-9 * std::fabs(shownPlain),
                "a value text reads back to within its two decimals");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static IEditController* controller = [] {
        auto* c = static_cast<IEditController*>(Controller::create(nullptr));
        c->initialize(nullptr);
        return c;
    }();
    FuzzedDataProvider in(data, size);
    const ParamID id = pickId(in);
    const double value = anyDouble(in);
    const bool answers = Mini::isParam(id) || id == Mini::ControlMeter;

    HostString shown;
    const tresult shownResult = controller->getParamStringByValue(id, value, shown.units);
    require(shown.guardsIntact(), "a value text stays inside the host's buffer");
    require((shownResult == kResultOk) == answers, "the eleven and the meter answer, other IDs are refused");
    if (answers)
    {
        require(shown.terminated(), "a value text is terminated");
        checkShownTextReadsBack(*controller, id, value, shown);
    }

    // Typed text: any units, terminated inside the buffer or filling all of it.
    HostString typed;
    const std::size_t length = std::min<std::size_t>(in.remaining_bytes() / 2, hostStringUnits);
    for (std::size_t i = 0; i < length; ++i)
        typed.units[i] = in.ConsumeIntegral<char16>();
    if (length < hostStringUnits)
        typed.units[length] = 0;
    ParamValue read = -1;
    const tresult readResult = controller->getParamValueByString(id, typed.units, read);
    if (readResult == kResultOk)
        require(answers && inUnitRange(read), "text entry gives a value in [0, 1]");
    else
        require(readResult == kResultFalse && read == -1, "a refused entry leaves the value untouched");
    return 0;
}
