#include "editor/MiniEditor.h"

#include "editor/PanelWindow.h"
#include "vst3/Boundary.h"

#include "pluginterfaces/vst/ivstcontextmenu.h"

#include <optional>

using namespace Steinberg;

namespace {

// The panel's host in VST 3 terms: the view's controller, and the menus of the controller's host.
class ControllerHost final : public PanelHost
{
public:
    ControllerHost(Vst::EditController& owner, IPlugView& shownBy) : controller(owner), view(shownBy) {}

    double value(ParamID id) override { return controller.getParamNormalized(id); }
    double meter() override { return controller.getParamNormalized(Mini::ControlMeter); }
    void beginEdit(ParamID id) override { controller.beginEdit(id); }
    // The controller keeps the value, tells the processor and announces it to the host.
    void edit(ParamID id, double v) override { controller.performEdit(id, v); }
    void endEdit(ParamID id) override { controller.endEdit(id); }
    void lookOrSizeChanged() override { controller.setDirty(true); } // the controller state holds them
    // Hosts without IComponentHandler3 have no menu to offer; one that does may still give none.
    void contextMenu(ParamID id, int x, int y) override
    {
        FUnknownPtr<Vst::IComponentHandler3> menus(controller.getComponentHandler());
        if (!menus)
            return;
        const Vst::ParamID param = id;
        // The menu is ours to release, once it has shown itself.
        if (const IPtr<Vst::IContextMenu> menu = owned(menus->createContextMenu(&view, &param)))
            menu->popup(x, y);
    }

private:
    Vst::EditController& controller;
    IPlugView& view;
};

} // namespace

MiniEditor::MiniEditor(Vst::EditController* owner, Mini::PanelSetting& setting, std::shared_ptr<Hardware::Skin> painter)
    : EditorView(owner), host(std::make_unique<ControllerHost>(*owner, *this)),
      session(*host, setting, std::move(painter))
{
    takeSessionSize();
}

MiniEditor::~MiniEditor()
{
    // The window never outlives the view it calls.
    if (session.window())
        removed();
}

tresult PLUGIN_API MiniEditor::isPlatformTypeSupported(FIDString type)
{
    return FIDStringsEqual(type, platformType) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API MiniEditor::attached(void* parent, FIDString type)
{
    if (isPlatformTypeSupported(type) != kResultTrue || !parent || session.window())
        return kResultFalse;
    const bool opened = withoutExceptions(false, [&] {
        std::unique_ptr<HostLoop> served = HostLoop::of(plugFrame);
        if (!served)
            return false;
        std::unique_ptr<PanelWindow> window = PanelWindow::open(session, reinterpret_cast<std::uintptr_t>(parent));
        if (!window || !served->serve(*window))
            return false;
        session.attach(std::move(window));
        loop = std::move(served);
        return true;
    });
    if (!opened)
        return kResultFalse;
    return EditorView::attached(parent, type);
}

tresult PLUGIN_API MiniEditor::removed()
{
    loop.reset();
    session.detach();
    PanelWindow::unregisterClass();
    return EditorView::removed();
}

tresult PLUGIN_API MiniEditor::setContentScaleFactor(ScaleFactor factor)
{
    if (!ViewSize::acceptsContentScale(factor))
        return kInvalidArgument;
    if (!session.setContentScale(factor))
        return kResultTrue;
    takeSessionSize();
    if (session.window() && plugFrame)
    {
        ViewRect size = getRect();
        plugFrame->resizeView(this, &size);
    }
    return kResultTrue;
}

tresult PLUGIN_API MiniEditor::checkSizeConstraint(ViewRect* asked)
{
    if (!asked)
        return kInvalidArgument;
    int width = asked->getWidth(), height = asked->getHeight();
    session.fit(width, height);
    asked->right = asked->left + width;
    asked->bottom = asked->top + height;
    return kResultTrue;
}

tresult PLUGIN_API MiniEditor::onSize(ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    session.takeSize(newSize->getWidth(), newSize->getHeight());
    takeSessionSize();
    return kResultTrue;
}

void MiniEditor::takeSessionSize()
{
    ViewRect size(0, 0, session.scale().width(), session.scale().height());
    setRect(size);
}

tresult PLUGIN_API MiniEditor::queryInterface(const TUID iid, void** obj)
{
    if (!iid || !obj)
        return kInvalidArgument;
    QUERY_INTERFACE(iid, obj, IPlugViewContentScaleSupport::iid, IPlugViewContentScaleSupport)
    QUERY_INTERFACE(iid, obj, Vst::IParameterFinder::iid, Vst::IParameterFinder)
    return EditorView::queryInterface(iid, obj);
}

tresult PLUGIN_API MiniEditor::findParameter(int32 xPos, int32 yPos, Vst::ParamID& resultTag)
{
    const std::optional<PanelHost::ParamID> id = session.input().paramAt(xPos, yPos);
    if (!id)
        return kResultFalse;
    resultTag = *id;
    return kResultTrue;
}

std::uintptr_t MiniEditor::platformWindow() const { return session.window() ? session.window()->id() : 0; }
