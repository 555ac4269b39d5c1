// The host side of the edits a view sends through its controller: a component handler that
// records them in order. Shared by the editor tests of both platforms.
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <vector>

namespace edtest {

using Steinberg::Vst::ParamID;

struct Event
{
    enum Kind
    {
        Begin,
        Perform,
        End,
        Dirty
    } kind;
    ParamID id;
    double value; // Perform: the value sent; Dirty: 1 for true

    // Values agree to 1e-12: sums like 0.4 + 10 x 0.006 land a rounding away from 0.46.
    bool operator==(const Event& o) const
    {
        return kind == o.kind && id == o.id && std::fabs(value - o.value) <= 1e-12;
    }
};

inline Event begin(ParamID id) { return {Event::Begin, id, 0}; }
inline Event perform(ParamID id, double v) { return {Event::Perform, id, v}; }
inline Event end(ParamID id) { return {Event::End, id, 0}; }
inline Event dirty() { return {Event::Dirty, 0, 1}; }
// A one-shot change as the host sees it.
inline std::vector<Event> bracket(ParamID id, double v) { return {begin(id), perform(id, v), end(id)}; }

// How many edits were opened and closed: each drag, however it ends, closes what it opened.
inline std::size_t countOf(const std::vector<Event>& events, Event::Kind kind)
{
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; }));
}

inline std::ostream& operator<<(std::ostream& os, const Event& e)
{
    static const char* names[] = {"begin", "perform", "end", "dirty"};
    os << names[e.kind] << "(" << e.id;
    if (e.kind == Event::Perform)
        os.precision(17), os << ", " << e.value;
    return os << ")";
}

// The host side of the edits: records them in order. Lives on the test's stack.
class RecordingHost : public Steinberg::Vst::IComponentHandler, public Steinberg::Vst::IComponentHandler2
{
public:
    std::vector<Event> events;

    Steinberg::tresult PLUGIN_API beginEdit(ParamID id) override { return note({Event::Begin, id, 0}); }
    Steinberg::tresult PLUGIN_API performEdit(ParamID id, Steinberg::Vst::ParamValue v) override
    {
        return note({Event::Perform, id, v});
    }
    Steinberg::tresult PLUGIN_API endEdit(ParamID id) override { return note({Event::End, id, 0}); }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override
    {
        return note({Event::Dirty, 0, state ? 1.0 : 0.0});
    }
    Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API startGroupEdit() override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API finishGroupEdit() override { return Steinberg::kResultOk; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Steinberg::Vst::IComponentHandler::iid, Steinberg::Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Steinberg::Vst::IComponentHandler2::iid, Steinberg::Vst::IComponentHandler2)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::tresult note(const Event& e)
    {
        events.push_back(e);
        return Steinberg::kResultOk;
    }
};

} // namespace edtest
