// What the mouse does on the panel. Every change goes through the controller: its own value
// is set (the next frame shows it) and the host hears it inside beginEdit/performEdit/endEdit.
#include "editor/HitRegions.h"
#include "editor/MiniEditor.h"
#include "editor/Presets.h"

#include "controller/Controller.h"
#include "skin/Geometry.h"

#include <cmath>

using Steinberg::Vst::ParamID;

namespace {

constexpr double dragPerPixel = 0.006;
// SILVER's faders: the handle follows the mouse pixel for pixel over their travel.
constexpr double faderDragPerPixel = 1.0 / Hardware::faderTravel;
constexpr double fineDragPerPixel = 0.0005; // Shift held, every look
constexpr double wheelStep = 0.025;         // per notch of WHEEL_DELTA

} // namespace

LRESULT MiniEditor::mouse(UINT msg, WPARAM wp, LPARAM lp)
{
    // Button and move positions are client pixels; left of or above the window (while the
    // mouse is captured) they are negative.
    const int x = GET_X_LPARAM(lp);
    const int y = GET_Y_LPARAM(lp);
    switch (msg)
    {
    case WM_LBUTTONDOWN:
        press(x, y);
        break;
    case WM_MOUSEMOVE:
        dragStep(y, (GET_KEYSTATE_WPARAM(wp) & MK_SHIFT) != 0);
        break;
    case WM_LBUTTONUP:
        endDrag();
        break;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the drag is over, and the capture is not ours to free.
        if (dragParam >= 0)
        {
            owner().endEdit(static_cast<ParamID>(dragParam));
            dragParam = -1;
        }
        break;
    case WM_LBUTTONDBLCLK:
        doubleClick(x, y);
        break;
    case WM_MOUSEWHEEL:
        wheel(x, y, GET_WHEEL_DELTA_WPARAM(wp));
        break;
    default:
        break;
    }
    return 0;
}

void MiniEditor::press(int x, int y)
{
    using namespace HitRegions;
    if (selectorRows.contains(y))
    {
        if (selectorColumns.contains(x))
            return changeLook(lookAt(x));
    }
    else if (presetRows.contains(y))
    {
        if (presetColumns.contains(x))
            return recallPreset(presetAt(x));
    }
    else if (bypassColumns.contains(x) && bypassRows.contains(y))
    {
        return toggleBypass();
    }
    else if (switchRows.contains(y))
    {
        for (const auto& key : switchKeys)
            if (switchColumns(key).contains(x))
                return stepSwitch(key.id);
    }
    else if (const int k = columnAt(x, y); k >= 0)
    {
        return startDrag(k, y);
    }
    // A press on nothing. Should a drag still be open (its button-up lost), close it properly
    // rather than drop it: the host must never see a beginEdit without its endEdit.
    endDrag();
}

void MiniEditor::startDrag(int column, int y)
{
    endDrag(); // as above: an open bracket is closed before a new one opens
    dragLastY = y;
    dragParam = column;
    owner().beginEdit(static_cast<ParamID>(column));
    SetCapture(window);
}

void MiniEditor::dragStep(int y, bool fine)
{
    if (dragParam < 0)
        return;
    const auto id = static_cast<ParamID>(dragParam);
    // Always from the controller's current, cleaned value: past an end the value stays there,
    // and the first movement back leaves it at once.
    const double v = owner().getParamNormalized(id);
    const double perPixel = fine ? fineDragPerPixel : owner().appearance == Silver ? faderDragPerPixel : dragPerPixel;
    send(id, v + (dragLastY - y) * perPixel); // up raises
    dragLastY = y;
}

void MiniEditor::endDrag()
{
    if (dragParam < 0)
        return;
    owner().endEdit(static_cast<ParamID>(dragParam));
    dragParam = -1;
    // Cleared first, so the capture-change message this sends finds no drag.
    if (GetCapture() == window)
        ReleaseCapture();
}

void MiniEditor::doubleClick(int x, int y)
{
    // Only the columns: the first press of the pair already acted on a key, selector or preset.
    if (const int k = HitRegions::columnAt(x, y); k >= 0)
        sendOnce(static_cast<ParamID>(k), Mini::specs[k].defaultValue);
}

void MiniEditor::wheel(int x, int y, int delta)
{
    POINT p{x, y}; // screen coordinates for this message
    ScreenToClient(window, &p);
    const int k = HitRegions::columnAt(p.x, p.y);
    if (k < 0)
        return;
    const auto id = static_cast<ParamID>(k);
    const double v = owner().getParamNormalized(id);
    sendOnce(id, v + static_cast<double>(delta) / WHEEL_DELTA * wheelStep);
}

void MiniEditor::changeLook(int look)
{
    endDrag();
    owner().appearance = look;
    owner().setDirty(true); // the look is saved with the controller state
    InvalidateRect(window, nullptr, FALSE);
}

void MiniEditor::recallPreset(int preset)
{
    // Eleven separate edits, in ID order, through the path every host change takes.
    for (int id = 0; id < paramCount; ++id)
        sendOnce(static_cast<ParamID>(id), Mini::presets[preset].values[id]);
}

void MiniEditor::toggleBypass()
{
    const bool processing = owner().getParamNormalized(Bypass) < Mini::switchThreshold;
    sendOnce(Bypass, processing ? 1.0 : 0.0);
}

void MiniEditor::stepSwitch(ParamID id)
{
    const int last = Mini::specs[id].steps; // positions 0 .. last
    const double v = Mini::clamp01(owner().getParamNormalized(id));
    const int position = static_cast<int>(std::round(v * last));
    sendOnce(id, static_cast<double>((position + 1) % (last + 1)) / last);
}

void MiniEditor::send(ParamID id, double value)
{
    const double v = Mini::quantize(id, Mini::clamp01(value));
    owner().setParamNormalized(id, v);
    owner().performEdit(id, v);
    InvalidateRect(window, nullptr, FALSE);
}

void MiniEditor::sendOnce(ParamID id, double value)
{
    owner().beginEdit(id);
    send(id, value);
    owner().endEdit(id);
}
