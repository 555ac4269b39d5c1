// What the mouse does on the panel, with no window system in it: pointer events in the window's
// device pixels go in and are mapped to panel pixels by the view's scale; edits for the host, a
// look change, mouse capture and repaint requests come out through PanelInput::Host. The
// platform views translate their messages into these calls.
#pragma once

#include "skin/DeviceScale.h"

#include <cstdint>
#include <optional>

class PanelInput
{
public:
    using ParamID = std::uint32_t;

    // The controller (values, edits, look) and the window (capture, repaint) the rules act on.
    class Host
    {
    public:
        virtual double value(ParamID id) = 0;                // the controller's current normalized value
        virtual void setValue(ParamID id, double value) = 0; // the controller's own, so the next frame shows it
        virtual void beginEdit(ParamID id) = 0;
        virtual void performEdit(ParamID id, double value) = 0;
        virtual void endEdit(ParamID id) = 0;
        virtual int look() = 0;
        virtual void setLook(int look) = 0; // and tells the host its project changed
        virtual void captureMouse() = 0;
        virtual void releaseMouse() = 0; // only when this window holds the mouse
        virtual void repaint() = 0;
        // The host's menu for the control of `id`, at the window's device pixel (x, y).
        virtual void contextMenu(ParamID id, int x, int y) = 0;

    protected:
        ~Host() = default;
    };

    explicit PanelInput(Host& target) : host(target) {}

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

    Host& host;
    Hardware::DeviceScale scale;
    int dragParam = -1;    // column being dragged, -1 when none
    int dragLastY = 0;     // panel y of the drag's previous mouse position
    int rightPressed = -1; // the control under the right button's press, -1 when none
};
