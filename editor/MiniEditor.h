// The VST 3 editor view: a PanelSession (the panel, its input rules, look and size) in a child
// window of the host's, brought up to date every 100 ms from the controller's values, so it
// follows automation, the control meter and a look restored by setState. This class only turns
// the IPlugView calls into the session's terms, and its PanelHost the session's into the
// controller's.
#pragma once

#include "editor/PanelSession.h"
#include "editor/ViewSize.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstplugview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cstdint>
#include <memory>

class MiniEditor : public Steinberg::Vst::EditorView,
                   public Steinberg::IPlugViewContentScaleSupport,
                   public Steinberg::Vst::IParameterFinder
{
public:
    // The platform type of the parent window a host may attach the view to.
    static const Steinberg::FIDString platformType;

    // Made by the controller's createView; holds a counted reference to the controller, whose
    // panel setting (the look and the size the user chose, which it saves with its state) the
    // view shows and changes, and whose painter it paints with. It opens at that size.
    MiniEditor(Steinberg::Vst::EditController* owner, Mini::PanelSetting& setting,
               std::shared_ptr<Hardware::Skin> painter);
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

    // The control under the view's pixel (x, y), by the regions the mouse acts on: kResultTrue and
    // its parameter, or kResultFalse over the background and outside the view.
    Steinberg::tresult PLUGIN_API findParameter(Steinberg::int32 xPos, Steinberg::int32 yPos,
                                                Steinberg::Vst::ParamID& resultTag) SMTG_OVERRIDE;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    DELEGATE_REFCOUNT(EditorView)

    // The child window while attached (an HWND on Windows, an X11 window ID on Linux), else 0.
    std::uintptr_t platformWindow() const;

    // What serves the window while attached: the host's run loop on Linux (HostLoopLinux.cpp),
    // nothing on Windows, whose window serves itself (HostLoopWin32.cpp).
    class HostLoop;

private:
    // The view's rect follows the session's size.
    void takeSessionSize();

    std::unique_ptr<PanelHost> host; // the session's, over the controller (MiniEditor.cpp)
    PanelSession session;
    std::unique_ptr<HostLoop> loop; // goes before the session's window, which it serves
};

class MiniEditor::HostLoop
{
public:
    // The host's loop as `frame` offers it, or null when the platform's window needs one and
    // the host has none.
    static std::unique_ptr<HostLoop> of(Steinberg::IPlugFrame* frame);
    virtual ~HostLoop() = default;
    // Starts serving the window; false when the host's loop refuses.
    virtual bool serve(PanelWindow& window) = 0;
};
