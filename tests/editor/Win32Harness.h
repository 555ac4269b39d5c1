// A controller with a recording host, a host window and an attached editor, and the mouse
// messages a user would cause, delivered to the editor's window by real Win32 (under wine).
#pragma once

#include "MenuHost.h"
#include "RecordingHost.h"
#include "WindowProbe.h"

#include "controller/Controller.h"
#include "editor/MiniEditor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace edtest {

inline MiniEditor* asEditor(Steinberg::IPlugView* view) { return static_cast<MiniEditor*>(view); }

inline HWND windowOf(const MiniEditor* editor) { return reinterpret_cast<HWND>(editor->platformWindow()); }

// Messages as the window system delivers them to the editor window.
inline LPARAM at(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }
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
    MenuHost menus; // a handler with menus, for the tests that set it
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
        window = windowOf(editor);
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
