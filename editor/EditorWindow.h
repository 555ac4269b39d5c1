// The view's window as each platform provides it (Win32Window.cpp, X11Window.cpp): it opens a
// child of the host's window at the view's size, keeps the off-screen frame and its canvas at the
// view's scale, runs the repaint timer and turns the window system's mouse messages into
// PanelInput calls.
#pragma once

#include "editor/MiniEditor.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <memory>

struct MiniEditor::Window
{
    // The window in `parent`, or null with nothing left behind. `frame` is the host's, may be null.
    static std::unique_ptr<Window> open(MiniEditor& view, void* parent, Steinberg::IPlugFrame* frame);
    // Unregisters the window class open() registered (Win32; X11 has none). After every
    // removal, with or without a window: the last editor's removal takes the class away.
    static void unregisterClass();

    virtual ~Window() = default;
    virtual std::uintptr_t id() const = 0;
    virtual void stopTimer() = 0;
    virtual void captureMouse() = 0;
    virtual void releaseMouse() = 0; // only when this window holds the mouse
    virtual void repaint() = 0;      // what changed, now rather than at the next tick
    // Takes the view's size now: the window at windowWidth() x windowHeight(), and the kept frame
    // at the panel's size at the view's scale. Whatever of the window the panel leaves is filled
    // with surroundColor.
    virtual void resize() = 0;

    // The dark of the panel's rim, around a panel that does not fill the window: 0x00RRGGBB.
    static constexpr std::uint32_t surroundColor = 0x0E1214;

protected:
    explicit Window(MiniEditor& owner) : view(owner) {}

    PanelInput& input() { return view.input; }
    const Hardware::DeviceScale& scale() const { return view.scale; }
    int windowWidth() const { return view.windowWidth; }
    int windowHeight() const { return view.windowHeight; }
    Repaint render(Hardware::Canvas& g) { return view.render(g); }
    Repaint due() const { return view.due(); }
    Repaint onTimer() const { return view.onTimer(); }

    MiniEditor& view;
};
