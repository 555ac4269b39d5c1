#include "editor/MiniEditor.h"

#include "editor/EditorWindow.h"
#include "editor/Presets.h"
#include "vst3/Boundary.h"

#include <algorithm>

using namespace Steinberg;

MiniEditor::MiniEditor(Vst::EditController* owner, int32& look, double& userZoom)
    : EditorView(owner), appearance(look), zoom(userZoom)
{
    rescale(ViewSize::deviceScale(contentScale, zoom));
}

MiniEditor::~MiniEditor()
{
    // The window never outlives the view it calls.
    if (window)
        removed();
}

tresult PLUGIN_API MiniEditor::isPlatformTypeSupported(FIDString type)
{
    return FIDStringsEqual(type, platformType) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API MiniEditor::attached(void* parent, FIDString type)
{
    if (isPlatformTypeSupported(type) != kResultTrue || !parent || window)
        return kResultFalse;
    window = withoutExceptions(std::unique_ptr<Window>{}, [&] { return Window::open(*this, parent, plugFrame); });
    if (!window)
        return kResultFalse;
    frames.forget();
    return EditorView::attached(parent, type);
}

tresult PLUGIN_API MiniEditor::removed()
{
    if (window)
    {
        window->stopTimer();
        input.endDrag(); // the host never sees a beginEdit without its endEdit
        window.reset();
    }
    Window::unregisterClass();
    return EditorView::removed();
}

tresult PLUGIN_API MiniEditor::setContentScaleFactor(ScaleFactor factor)
{
    if (!ViewSize::acceptsContentScale(factor))
        return kInvalidArgument;
    contentScale = factor;
    const double wanted = ViewSize::deviceScale(contentScale, zoom);
    if (wanted == scale.factor() && scale.width() == windowWidth && scale.height() == windowHeight)
        return kResultTrue;
    rescale(wanted);
    if (window && plugFrame)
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
    const Hardware::DeviceScale fitted(
        ViewSize::deviceScale(contentScale, ViewSize::zoomToFit(asked->getWidth(), asked->getHeight(), contentScale)));
    asked->right = asked->left + fitted.width();
    asked->bottom = asked->top + fitted.height();
    return kResultTrue;
}

tresult PLUGIN_API MiniEditor::onSize(ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    if (newSize->getWidth() <= 0 || newSize->getHeight() <= 0)
        return kResultTrue; // a minimised window: nothing to show, and no size the user chose
    const double chosen = ViewSize::zoomForSize(newSize->getWidth(), newSize->getHeight(), contentScale, zoom);
    if (chosen != zoom)
    {
        zoom = chosen; // the next view opens at it, and the controller state saves it
        controller->setDirty(true);
    }
    resize(ViewSize::deviceScale(contentScale, zoom), newSize->getWidth(), newSize->getHeight());
    return kResultTrue;
}

void MiniEditor::rescale(double deviceScale)
{
    const Hardware::DeviceScale s(deviceScale);
    resize(deviceScale, s.width(), s.height());
}

void MiniEditor::resize(double deviceScale, int width, int height)
{
    const Hardware::DeviceScale s(deviceScale);
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (s == scale && width == windowWidth && height == windowHeight)
        return;
    scale = s;
    windowWidth = width;
    windowHeight = height;
    input.setScale(scale);
    ViewRect size(0, 0, scale.width(), scale.height());
    setRect(size);
    if (window)
    {
        frames.forget(); // a new frame, at the new size
        // Out of memory, the window keeps its old frame: the next tick asks again.
        withoutExceptions([this] {
            window->resize();
            window->repaint();
        });
    }
}

tresult PLUGIN_API MiniEditor::queryInterface(const TUID iid, void** obj)
{
    if (!iid || !obj)
        return kInvalidArgument;
    QUERY_INTERFACE(iid, obj, IPlugViewContentScaleSupport::iid, IPlugViewContentScaleSupport)
    return EditorView::queryInterface(iid, obj);
}

std::uintptr_t MiniEditor::platformWindow() const { return window ? window->id() : 0; }

PanelFrame MiniEditor::currentFrame() const
{
    PanelFrame frame;
    for (int id = 0; id < paramCount; ++id)
        frame.values[id] = controller->getParamNormalized(static_cast<Vst::ParamID>(id));
    frame.meter = controller->getParamNormalized(Mini::ControlMeter);
    frame.look = appearance;
    return frame;
}

Repaint MiniEditor::render(Hardware::Canvas& g)
{
    const PanelFrame now = currentFrame();
    Repaint needed = frames.needed(now, scale);
    const Hardware::PresetKeys keys = Mini::presetKeys(now.values);
    for (const Hardware::PixelRect& area : needed.areas)
        skin.paint(g, now.look, now.values, now.meter, keys, area);
    frames.painted(now);
    return needed;
}

double MiniEditor::value(PanelInput::ParamID id) { return controller->getParamNormalized(id); }
void MiniEditor::setValue(PanelInput::ParamID id, double v) { controller->setParamNormalized(id, v); }
void MiniEditor::beginEdit(PanelInput::ParamID id) { controller->beginEdit(id); }
void MiniEditor::performEdit(PanelInput::ParamID id, double v) { controller->performEdit(id, v); }
void MiniEditor::endEdit(PanelInput::ParamID id) { controller->endEdit(id); }
int MiniEditor::look() { return appearance; }

void MiniEditor::setLook(int look)
{
    appearance = look;
    controller->setDirty(true); // the look is part of the controller state
}

void MiniEditor::captureMouse()
{
    if (window)
        window->captureMouse();
}

void MiniEditor::releaseMouse()
{
    if (window)
        window->releaseMouse();
}

void MiniEditor::repaint()
{
    if (window)
        window->repaint();
}
