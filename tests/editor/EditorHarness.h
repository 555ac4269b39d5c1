// A controller with a recording host, a host window and an attached editor, and the mouse
// messages a user would cause. The same code drives the stand-in natively and real Win32 under
// wine.
#pragma once

#include "controller/Controller.h"
#include "editor/MiniEditor.h"
#include "WindowProbe.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

namespace edtest {

using Steinberg::Vst::ParamID;

struct Event
{
    enum Kind { Begin, Perform, End, Dirty } kind;
    ParamID id;
    double value; // Perform: the value sent; Dirty: 1 for true

    // Values agree to 1e-12: sums like 0.4 + 10 x 0.006 land a rounding away from 0.46.
    bool operator==(const Event& o) const { return kind == o.kind && id == o.id && std::fabs(value - o.value) <= 1e-12; }
};

inline Event begin(ParamID id) { return {Event::Begin, id, 0}; }
inline Event perform(ParamID id, double v) { return {Event::Perform, id, v}; }
inline Event end(ParamID id) { return {Event::End, id, 0}; }
inline Event dirty() { return {Event::Dirty, 0, 1}; }
// A one-shot change as the host sees it.
inline std::vector<Event> bracket(ParamID id, double v) { return {begin(id), perform(id, v), end(id)}; }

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

inline MiniEditor* asEditor(Steinberg::IPlugView* view)
{
    return static_cast<MiniEditor*>(view);
}

// Messages as the window system delivers them to the editor window.
inline LPARAM at(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}
inline void press(HWND w, int x, int y) { SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at(x, y)); }
inline void release(HWND w, int x, int y) { SendMessageW(w, WM_LBUTTONUP, 0, at(x, y)); }
inline void doubleClick(HWND w, int x, int y) { SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, at(x, y)); }
inline void moveTo(HWND w, int x, int y, bool shift = false)
{
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON | (shift ? MK_SHIFT : 0), at(x, y));
}
// The wheel reports screen coordinates; (x, y) are the editor's client coordinates.
inline LRESULT wheel(HWND w, int x, int y, int delta)
{
    POINT p{x, y};
    ClientToScreen(w, &p);
    return SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), at(p.x, p.y));
}

// A controller with a recording host and a host window at a non-zero screen position. Checks
// on the way out that no editor left anything of the window system behind.
class HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        before = probe::footprint();
        controller = new Controller;
        ASSERT_EQ(controller->initialize(nullptr), Steinberg::kResultOk);
        controller->setComponentHandler(&host);
        hostWindow = probe::hostWindow(0);
        ASSERT_NE(hostWindow, nullptr);
    }

    void TearDown() override
    {
        if (controller)
        {
            controller->terminate();
            controller->release();
        }
        EXPECT_EQ(probe::footprint(), before) << "an editor left window-system resources behind";
    }

    // A new view attached to `parent`, as a host opens the editor.
    MiniEditor* openEditor(HWND parent)
    {
        Steinberg::IPlugView* v = controller->createView(Steinberg::Vst::ViewType::kEditor);
        EXPECT_NE(v, nullptr);
        if (v && v->attached(parent, Steinberg::kPlatformTypeHWND) != Steinberg::kResultTrue)
            ADD_FAILURE() << "attached refused";
        return asEditor(v);
    }

    double value(ParamID id) const { return controller->getParamNormalized(id); }
    void set(ParamID id, double v) { controller->setParamNormalized(id, v); }
    std::vector<Event> take() { return std::exchange(host.events, {}); }

    probe::Footprint before;
    RecordingHost host;
    Controller* controller = nullptr;
    HWND hostWindow = nullptr;
};

// One editor, attached and painted once.
class EditorTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        editor = openEditor(hostWindow);
        ASSERT_NE(editor, nullptr);
        window = editor->windowHandle();
        ASSERT_NE(window, nullptr);
        UpdateWindow(window);
    }

    void TearDown() override
    {
        if (editor)
        {
            editor->removed();
            editor->release();
        }
        HostTest::TearDown();
    }

    MiniEditor* editor = nullptr;
    HWND window = nullptr;
};

} // namespace edtest
