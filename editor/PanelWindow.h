// The panel's window as each platform provides it (Win32Window.cpp, X11Window.cpp), for any plug-in
// format: it opens a child of the host's window at the session's size, keeps the off-screen frame
// and its canvas at the session's scale and turns the window system's mouse messages into
// PanelInput calls. A Win32 window runs its own repaint timer; an X11 window is served by whoever
// hosts it (a VST 3 host's run loop, an LV2 host's idle calls) through eventDescriptor and serve.
#pragma once

#include "editor/PanelInput.h"

#include <cstdint>
#include <memory>

class PanelSession;

class PanelWindow : public PanelInput::Window
{
public:
    // How often a served window should get a tick, and a Win32 window ticks itself.
    static constexpr int repaintPeriodMs = 100;
    // The dark of the panel's rim, around a panel that does not fill the window: 0x00RRGGBB.
    static constexpr std::uint32_t surroundColor = 0x0E1214;

    // Who sizes the window. A VST 3 host tells the view its size; an LV2 host resizes the UI's
    // window without telling it, so there the window learns its size from the window system and
    // gives the host size hints (the session's size as it opens, as the smallest and the base).
    enum class Sizing
    {
        toldByHost,
        learnt, // X11 only
    };

    // The window in `parent` (an HWND, or an X11 window ID), or null with nothing left behind.
    static std::unique_ptr<PanelWindow> open(PanelSession& session, std::uintptr_t parent,
                                             Sizing sizing = Sizing::toldByHost);
    // Unregisters the window class open() registered (Win32; X11 has none). After every
    // removal, with or without a window: the last window's removal takes the class away.
    static void unregisterClass();

    virtual ~PanelWindow() = default;
    virtual std::uintptr_t id() const = 0;
    virtual void stopTimer() = 0;
    // (And, for the mouse rules: captureMouse, releaseMouse, repaint.)
    // Takes the session's size now: the window at its windowWidth() x windowHeight(), and the
    // kept frame at the panel's size at its scale.
    virtual void resize() = 0;

    // A window served from outside: the descriptor that signals when the window system has
    // events for it (-1: the window serves itself), and the call that handles them and, on a
    // tick, repaints what changed. False once the window system is gone: the descriptor would
    // signal for ever, and the server should stop watching it.
    virtual int eventDescriptor() const { return -1; }
    virtual bool serve(bool /*tick*/) { return true; }

protected:
    explicit PanelWindow(PanelSession& owner) : session(owner) {}

    PanelSession& session;
};
