// Every IPlugView call a careless or hostile host can make, each with the result code it must
// get and none of them crashing. The platform's test program says what its parents look like.
#pragma once

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace edtest {

struct PlatformParents
{
    void* valid;           // a window the view may be attached to
    void* missing;         // a well-formed handle of no window
    const char* type;      // the platform's type
    const char* otherType; // another platform's
};

struct HostileCall
{
    std::string what;
    std::function<Steinberg::tresult(Steinberg::IPlugView&)> call;
    Steinberg::tresult expected;
};

// The view's content scale, set through the interface a host asks the view for.
inline Steinberg::tresult setContentScale(Steinberg::IPlugView& v, float factor)
{
    using namespace Steinberg;
    IPlugViewContentScaleSupport* scaling = nullptr;
    if (v.queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)) != kResultOk ||
        !scaling)
        return kNoInterface;
    const tresult result = scaling->setContentScaleFactor(factor);
    scaling->release();
    return result;
}

// A view that is not attached, before and after each call.
inline std::vector<HostileCall> hostileCalls(const PlatformParents& p)
{
    using namespace Steinberg;
    const auto garbage = reinterpret_cast<void*>(std::uintptr_t{0xDEADBEEFCAFEull});
    const auto scaleRefused = [](const char* what, float factor) {
        return HostileCall{std::string("content scale ") + what,
                           [=](IPlugView& v) {
                               ViewRect before, after;
                               v.getSize(&before);
                               const tresult result = setContentScale(v, factor);
                               v.getSize(&after);
                               return after.getWidth() == before.getWidth() && after.getHeight() == before.getHeight()
                                          ? result
                                          : kInternalError; // refused, yet the size changed
                           },
                           kInvalidArgument};
    };
    // One row a line, as a table reads.
    // clang-format off
    return {
        scaleRefused("0.99", 0.99f),
        scaleRefused("4.01", 4.01f),
        scaleRefused("0", 0),
        scaleRefused("-1", -1),
        scaleRefused("NaN", std::numeric_limits<float>::quiet_NaN()),
        scaleRefused("infinite", std::numeric_limits<float>::infinity()),
        {"queryInterface into a null pointer", [](IPlugView& v) { return v.queryInterface(IPlugView::iid, nullptr); }, kInvalidArgument},
        {"queryInterface for a null interface ID", [](IPlugView& v) {
             void* obj = nullptr;
             return v.queryInterface(nullptr, &obj);
         }, kInvalidArgument},
        {"platform type null", [](IPlugView& v) { return v.isPlatformTypeSupported(nullptr); }, kResultFalse},
        {"platform type empty", [](IPlugView& v) { return v.isPlatformTypeSupported(""); }, kResultFalse},
        {"another platform's type", [=](IPlugView& v) { return v.isPlatformTypeSupported(p.otherType); }, kResultFalse},
        {"type in other case", [=](IPlugView& v) {
             std::string lower(p.type);
             for (char& c : lower)
                 c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
             return v.isPlatformTypeSupported(lower.c_str());
         }, kResultFalse},
        {"attached with a null type", [=](IPlugView& v) { return v.attached(p.valid, nullptr); }, kResultFalse},
        {"attached with a garbage type", [=](IPlugView& v) { return v.attached(p.valid, "\x01\xFF garbage"); }, kResultFalse},
        {"attached with another platform's type", [=](IPlugView& v) { return v.attached(p.valid, p.otherType); }, kResultFalse},
        {"attached to a null parent", [=](IPlugView& v) { return v.attached(nullptr, p.type); }, kResultFalse},
        {"attached to no window", [=](IPlugView& v) { return v.attached(p.missing, p.type); }, kResultFalse},
        {"attached to a garbage handle", [=](IPlugView& v) { return v.attached(garbage, p.type); }, kResultFalse},
        {"removed without being attached", [](IPlugView& v) { return v.removed(); }, kResultOk},
        {"getSize into null", [](IPlugView& v) { return v.getSize(nullptr); }, kInvalidArgument},
        {"onSize with null", [](IPlugView& v) { return v.onSize(nullptr); }, kInvalidArgument},
        {"checkSizeConstraint with null", [](IPlugView& v) { return v.checkSizeConstraint(nullptr); }, kInvalidArgument},
        {"canResize", [](IPlugView& v) { return v.canResize(); }, kResultTrue},
        {"setFrame null", [](IPlugView& v) { return v.setFrame(nullptr); }, kResultTrue},
        {"onWheel", [](IPlugView& v) { return v.onWheel(1e30f); }, kResultFalse},
        {"onKeyDown", [](IPlugView& v) { return v.onKeyDown(0, -1, -1); }, kResultFalse},
        {"onKeyUp", [](IPlugView& v) { return v.onKeyUp(0xFFFF, 0, 0); }, kResultFalse},
        {"onFocus", [](IPlugView& v) { return v.onFocus(true); }, kResultFalse},
    };
    // clang-format on
}

} // namespace edtest
