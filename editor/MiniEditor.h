// The editor view: the 900 x 560 panel in a child window of the host's, at a device scale s that
// is the host's content scale factor times the user's zoom (ViewSize: round(900 s) x round(560 s)
// device pixels, from half the panel to four times it), painted double-buffered
// by the panel painter and brought up to date every 100 ms from the controller's values, so it
// follows automation, the control meter and a look restored by setState. A tick that would show
// the same frame paints nothing; otherwise only the parts whose values moved are repainted.
// The mouse rules are PanelInput's; each platform's window (Win32Window.cpp, X11Window.cpp)
// only translates its messages and owns what the window system hands out.
#pragma once

#include "editor/PanelFrame.h"
#include "editor/PanelInput.h"
#include "editor/ViewSize.h"
#include "skin/Skin.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cstdint>
#include <memory>

class MiniEditor : public Steinberg::Vst::EditorView,
                   public Steinberg::IPlugViewContentScaleSupport,
                   private PanelInput::Host
{
public:
    // The platform type of the parent window a host may attach the view to.
    static const Steinberg::FIDString platformType;

    // Made by the controller's createView; holds a counted reference to the controller, whose
    // `appearance` and `zoom` (the panel look and the size the user chose, which it saves with
    // its state) the view shows and changes. It opens at that size.
    MiniEditor(Steinberg::Vst::EditController* owner, Steinberg::int32& appearance, double& zoom);
    ~MiniEditor() override;

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API removed() SMTG_OVERRIDE;

    // The panel at `factor` device pixels per panel pixel. A factor outside 1 to 4, or not a
    // number, is refused with kInvalidArgument and changes nothing. While attached the window
    // takes the new size at once and the host's frame is asked to follow.
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) SMTG_OVERRIDE;

    // The user may resize the view to any size of the panel's shape within ViewSize's bounds:
    // checkSizeConstraint brings an asked size to the one the view would take, and onSize takes
    // it (the host has resized its window already; the view never asks the host back).
    Steinberg::tresult PLUGIN_API canResize() SMTG_OVERRIDE { return Steinberg::kResultTrue; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* asked) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) SMTG_OVERRIDE;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    DELEGATE_REFCOUNT(EditorView)

    // The child window while attached (an HWND on Windows, an X11 window ID on Linux), else 0.
    std::uintptr_t platformWindow() const;

    struct Window; // the platform's window, while attached

private:
    // Takes a device scale and the device pixels the window covers, at least the panel's at that
    // scale unless the host gave less: the view's size, and while attached its window at once.
    void resize(double deviceScale, int windowWidth, int windowHeight);
    // The same with the window just the panel's size.
    void rescale(double deviceScale);
    PanelFrame currentFrame() const;
    // Brings the window's kept frame up to date on its canvas; tells what it drew.
    Repaint render(Hardware::Canvas& g);
    // What render would draw now, and what the repaint timer asks for (nothing during a drag).
    Repaint due() const { return frames.needed(currentFrame(), scale); }
    Repaint onTimer() const { return frames.onTimer(currentFrame(), input.dragging(), scale); }

    // PanelInput::Host
    double value(PanelInput::ParamID id) override;
    void setValue(PanelInput::ParamID id, double v) override;
    void beginEdit(PanelInput::ParamID id) override;
    void performEdit(PanelInput::ParamID id, double v) override;
    void endEdit(PanelInput::ParamID id) override;
    int look() override;
    void setLook(int look) override;
    void captureMouse() override;
    void releaseMouse() override;
    void repaint() override;

    Steinberg::int32& appearance;
    double& zoom;
    double contentScale = ViewSize::smallestContentScale;
    Hardware::DeviceScale scale;
    // The window's size in device pixels. A host that gives the view an area of another shape
    // than the panel's gets the panel at the area's top left and the rest in the surround colour.
    int windowWidth = 0, windowHeight = 0;
    Hardware::Skin skin;
    PanelInput input{*this};
    FrameTracker frames;
    std::unique_ptr<Window> window; // goes before the painter, whose drawing library it uses
};
