// What the mouse does on the panel, with no window system in it: pointer events in the window's
// device pixels go in and are mapped to panel pixels by the view's scale; the user's edits and
// menus go to the format (PanelHost), a look change into the panel's setting, and mouse capture
// and repaint requests to the window the events come from. The platform windows translate their
// messages into these calls.
#pragma once

#include "editor/PanelHost.h"
#include "params/PanelSetting.h"
#include "skin/DeviceScale.h"

#include <optional>

class PanelInput
{
public:
    using ParamID = PanelHost::ParamID;

    // The window the events come from: it holds the mouse through a drag, and repaints what
    // an edit changed. PanelWindow is one.
    class Window
    {
    public:
        virtual void captureMouse() = 0;
        virtual void releaseMouse() = 0; // only when this window holds the mouse
        virtual void repaint() = 0;      // what changed, now rather than at the next tick

    protected:
        ~Window() = default;
    };

    // The rules change `setting`'s look, and read it for the drag's sensitivity.
    PanelInput(PanelHost& format, Mini::PanelSetting& setting) : host(format), panel(setting) {}

    // The window the events come from, or none: without one, capture and repaints go nowhere.
    void showIn(Window* shownIn) { window = shownIn; }
    // The device pixels per panel pixel of the window the events come from.
    void setScale(Hardware::DeviceScale deviceScale) { scale = deviceScale; }

    // Left button. Positions are the window's device pixels; while the mouse is captured they
    // may lie outside it, negative to the left and above. Every rule then works in the panel
    // pixels they fall in, so regions, drag distances and wheel positions scale with the panel.
    void press(int x, int y);
    void doubleClick(int x, int y); // the second press of a double click
    void move(int y, bool fine);    // fine: Shift held
    void release();
    void captureLost(); // another window took the mouse: the drag is over, the capture not ours to free
    // Notches of the wheel, positive away from the user; fractions move by that fraction of a step.
    void wheel(int x, int y, double notches);

    // Right button: a press and its release over the same control ask the host for that
    // control's menu, at the release. Nothing over the background, and nothing while the left
    // button drags: the drag goes on untouched.
    void rightPress(int x, int y);
    void rightRelease(int x, int y);

    // The parameter of the control at the window's device pixel (x, y), by the regions the left
    // button acts on: a column, a switch key or the rocker; none elsewhere and outside the panel.
    std::optional<ParamID> paramAt(int x, int y) const;

    // Closes the bracket of a drag in progress and lets the mouse go; nothing without a drag.
    void endDrag();
    bool dragging() const { return dragParam >= 0; }

private:
    void pressAt(int x, int y); // panel pixels from here on
    void startDrag(int column, int y);
    void changeLook(int look);
    void recallPreset(int preset);
    void toggleBypass();
    void stepSwitch(ParamID id);
    void send(ParamID id, double value);
    void sendOnce(ParamID id, double value);

    void captureMouse();
    void releaseMouse();
    void repaint();

    PanelHost& host;
    Window* window = nullptr;
    Mini::PanelSetting& panel;
    Hardware::DeviceScale scale;
    int dragParam = -1;    // column being dragged, -1 when none
    int dragLastY = 0;     // panel y of the drag's previous mouse position
    int rightPressed = -1; // the control under the right button's press, -1 when none
};
