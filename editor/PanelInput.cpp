#include "editor/PanelInput.h"

#include "editor/HitRegions.h"
#include "editor/Presets.h"
#include "skin/Geometry.h"

#include <utility>

namespace {

constexpr double dragPerPixel = 0.006;
// SILVER's faders: the handle follows the mouse pixel for pixel over their travel.
constexpr double faderDragPerPixel = 1.0 / Hardware::faderTravel;
constexpr double fineDragPerPixel = 0.0005; // Shift held, every look
constexpr double wheelStep = 0.025;         // per notch

} // namespace

void PanelInput::press(int x, int y) { pressAt(scale.toPanel(x), scale.toPanel(y)); }

void PanelInput::pressAt(int x, int y)
{
    using namespace HitRegions;
    if (selectorRows.contains(y) && selectorColumns.contains(x))
        return changeLook(lookAt(x));
    if (presetRows.contains(y) && presetColumns.contains(x))
        return recallPreset(presetAt(x));
    const int id = HitRegions::paramAt(x, y);
    if (id == Mini::Bypass)
        return toggleBypass();
    if (id >= Layout::columnCount)
        return stepSwitch(static_cast<ParamID>(id));
    if (id >= 0)
        return startDrag(id, y);
    // A press on nothing. Should a drag still be open (its button-up lost), close it properly
    // rather than drop it: the host must never see a beginEdit without its endEdit.
    endDrag();
}

std::optional<PanelInput::ParamID> PanelInput::paramAt(int x, int y) const
{
    // Only within the panel: a host may ask about any point, and the controls all lie inside it.
    if (x < 0 || y < 0 || x >= scale.width() || y >= scale.height())
        return std::nullopt;
    const int id = HitRegions::paramAt(scale.toPanel(x), scale.toPanel(y));
    if (id < 0)
        return std::nullopt;
    return static_cast<ParamID>(id);
}

void PanelInput::rightPress(int x, int y)
{
    const std::optional<ParamID> id = dragging() ? std::nullopt : paramAt(x, y);
    rightPressed = id ? static_cast<int>(*id) : -1;
}

void PanelInput::rightRelease(int x, int y)
{
    const int pressed = std::exchange(rightPressed, -1);
    if (pressed < 0 || dragging())
        return;
    // The press is forgotten first: the host's menu may run a loop of its own before it returns.
    if (const std::optional<ParamID> id = paramAt(x, y); id && static_cast<int>(*id) == pressed)
        host.contextMenu(*id, x, y);
}

void PanelInput::startDrag(int column, int y)
{
    endDrag(); // as above: an open bracket is closed before a new one opens
    dragLastY = y;
    dragParam = column;
    host.beginEdit(static_cast<ParamID>(column));
    captureMouse();
}

void PanelInput::move(int deviceY, bool fine)
{
    if (dragParam < 0)
        return;
    // Whole panel pixels, as at scale 1: a drag moves by its distance divided by the scale.
    const int y = scale.toPanel(deviceY);
    const auto id = static_cast<ParamID>(dragParam);
    // Always from the format's current, cleaned value: past an end the value stays there,
    // and the first movement back leaves it at once.
    const double v = host.value(id);
    const double perPixel = fine ? fineDragPerPixel : panel.look == Mini::Silver ? faderDragPerPixel : dragPerPixel;
    send(id, v + (dragLastY - y) * perPixel); // up raises
    dragLastY = y;
}

void PanelInput::release() { endDrag(); }

void PanelInput::captureLost()
{
    if (dragParam < 0)
        return;
    host.endEdit(static_cast<ParamID>(dragParam));
    dragParam = -1;
}

void PanelInput::endDrag()
{
    if (dragParam < 0)
        return;
    host.endEdit(static_cast<ParamID>(dragParam));
    dragParam = -1;
    // Cleared first, so the capture change this causes finds no drag.
    releaseMouse();
}

void PanelInput::doubleClick(int x, int y)
{
    // Only the columns: the first press of the pair already acted on a key, selector or preset.
    if (const int k = HitRegions::columnAt(scale.toPanel(x), scale.toPanel(y)); k >= 0)
        sendOnce(static_cast<ParamID>(k), Mini::specs[k].defaultValue);
}

void PanelInput::wheel(int x, int y, double notches)
{
    const int k = HitRegions::columnAt(scale.toPanel(x), scale.toPanel(y));
    if (k < 0)
        return;
    const auto id = static_cast<ParamID>(k);
    const double v = host.value(id);
    sendOnce(id, v + notches * wheelStep);
}

void PanelInput::changeLook(int look)
{
    endDrag();
    panel.look = look;
    host.lookOrSizeChanged(); // the host's project keeps it
    repaint();
}

void PanelInput::recallPreset(int preset)
{
    // Eleven separate edits, in ID order, through the path every host change takes.
    for (int id = 0; id < paramCount; ++id)
        sendOnce(static_cast<ParamID>(id), Mini::presets[preset].values[id]);
}

void PanelInput::toggleBypass()
{
    const bool processing = !Mini::isOn(host.value(Mini::Bypass));
    sendOnce(Mini::Bypass, processing ? 1.0 : 0.0);
}

void PanelInput::stepSwitch(ParamID id)
{
    const int last = Mini::specs[id].steps; // positions 0 .. last
    const int next = (Mini::position(id, host.value(id)) + 1) % (last + 1);
    sendOnce(id, static_cast<double>(next) / last);
}

void PanelInput::send(ParamID id, double value)
{
    host.edit(id, Mini::cleaned(id, value));
    repaint();
}

void PanelInput::sendOnce(ParamID id, double value)
{
    host.beginEdit(id);
    send(id, value);
    host.endEdit(id);
}

void PanelInput::captureMouse()
{
    if (window)
        window->captureMouse();
}

void PanelInput::releaseMouse()
{
    if (window)
        window->releaseMouse();
}

void PanelInput::repaint()
{
    if (window)
        window->repaint();
}
