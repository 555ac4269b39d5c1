// One open panel, whatever plug-in format shows it: the 900 x 560 panel at a device scale s that
// is the host's content scale times the user's zoom (ViewSize: round(900 s) x round(560 s) device
// pixels, from half the panel to four times it), the frame it shows, the mouse rules, the look
// and the size the user chose, and the platform window it is drawn in. A repaint that would show
// the same frame draws nothing; otherwise only the parts whose values moved are drawn again.
//
// The format behind it (PanelHost) tells it the values and takes the user's edits: the VST 3
// view through its controller, the LV2 UI through its host's ports. The platform's window
// (PanelWindow) feeds it the mouse and asks it to render. No plug-in format's types in here.
#pragma once

#include "editor/PanelFrame.h"
#include "editor/PanelHost.h"
#include "editor/PanelInput.h"
#include "params/PanelSetting.h"
#include "skin/Skin.h"

#include <memory>

class PanelWindow;

class PanelSession
{
public:
    // The setting belongs to the format (which saves it) and outlives the session; it opens at
    // that zoom and content scale 1. The painter may be shared with the sessions before and
    // after this one (the VST 3 controller keeps one for all its views), so that a panel opened
    // again finds its look's static layer drawn already.
    PanelSession(PanelHost& host, Mini::PanelSetting& setting, std::shared_ptr<Hardware::Skin> painter);
    ~PanelSession();
    PanelSession(const PanelSession&) = delete;
    PanelSession& operator=(const PanelSession&) = delete;

    // The platform window the session draws in, made for it; repaints and mouse capture go to it.
    void attach(std::unique_ptr<PanelWindow> opened);
    // A drag in progress ends (the host sees every beginEdit's endEdit) and the window goes.
    void detach();
    PanelWindow* window() const { return shownIn.get(); }

    // The host's content scale: true when the size changed with it. The caller checks the
    // factor first (ViewSize::acceptsContentScale).
    bool setContentScale(double factor);
    double contentScale() const { return hostScale; }
    // The largest size of the panel's shape within an asked one that the session would take.
    void fit(int& width, int& height) const;
    // The host's window now has this size: the panel takes the zoom it gives (a change the
    // host's project keeps), at the window's top left. An empty size (a minimised window)
    // changes nothing.
    void takeSize(int width, int height);

    // A setting the format brought back (a saved project's), shown at once: the window takes
    // its zoom's size. No change the project must keep: it is the project's own.
    void show(const Mini::PanelSetting& saved);

    const Hardware::DeviceScale& scale() const { return deviceScale; }
    // The device pixels the window covers, at least the panel's at its scale unless the host
    // gave less; the rest of it shows PanelWindow::surroundColor.
    int windowWidth() const { return width; }
    int windowHeight() const { return height; }

    // For the window: its mouse events, and its paints.
    PanelInput& input() { return rules; }
    // Brings the window's kept frame up to date on its canvas; tells what it drew.
    Repaint render(Hardware::Canvas& g);
    // What render would draw now, and what the repaint timer asks for (nothing during a drag).
    Repaint due() const { return frames.needed(currentFrame(), deviceScale); }
    Repaint onTimer() const { return frames.onTimer(currentFrame(), rules.dragging(), deviceScale); }

private:
    void resize(double scaleFactor, int windowWidth, int windowHeight);
    void rescale(double scaleFactor); // the window just the panel's size
    PanelFrame currentFrame() const;

    void repaint(); // the window's, while there is one

    PanelHost& host;
    Mini::PanelSetting& setting;
    double hostScale;
    Hardware::DeviceScale deviceScale;
    int width = 0, height = 0;
    std::shared_ptr<Hardware::Skin> skin;
    PanelInput rules{host, setting};
    FrameTracker frames;
    std::unique_ptr<PanelWindow> shownIn; // goes before the painter, whose drawing library it uses
};
