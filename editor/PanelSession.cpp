/*
 * Keeps one device scale and window size in step across the mouse rules, the frame tracker and the
 * platform window. Content scale, host sizes and restored settings all end in resize, the one
 * place where the stored size changes, with or without a window. Painting runs the other way: the
 * window calls render, which takes a snapshot of the host's values and the look, and paints only
 * the areas the tracker names.
 */
#include "editor/PanelSession.h"

#include "common/NoThrow.h"
#include "editor/PanelWindow.h"
#include "editor/Presets.h"
#include "editor/ViewSize.h"

#include <algorithm>

PanelSession::PanelSession(PanelHost& owner, Mini::PanelSetting& kept, std::shared_ptr<Hardware::Skin> painter)
    : host(owner), setting(kept), hostScale(ViewSize::smallestContentScale), skin(std::move(painter))
{
    rescale(ViewSize::deviceScale(hostScale, setting.zoom));
}

PanelSession::~PanelSession() { detach(); }

void PanelSession::attach(std::unique_ptr<PanelWindow> opened)
{
    shownIn = std::move(opened);
    rules.showIn(shownIn.get());
    frames.forget();
}

void PanelSession::detach()
{
    if (!shownIn)
        return;
    shownIn->stopTimer();
    // The rules must still point at the window here, so that a drag's capture can be released
    // through it; only then is it cut off and destroyed.
    rules.endDrag();
    rules.showIn(nullptr);
    shownIn.reset();
}

bool PanelSession::setContentScale(double factor)
{
    hostScale = factor;
    const double wanted = ViewSize::deviceScale(hostScale, setting.zoom);
    // The window may be larger than the panel at an unchanged scale, so its size is compared too.
    if (wanted == deviceScale.factor() && deviceScale.width() == width && deviceScale.height() == height)
        return false;
    rescale(wanted);
    return true;
}

void PanelSession::fit(int& askedWidth, int& askedHeight) const
{
    const Hardware::DeviceScale fitted(
        ViewSize::deviceScale(hostScale, ViewSize::zoomToFit(askedWidth, askedHeight, hostScale)));
    askedWidth = fitted.width();
    askedHeight = fitted.height();
}

void PanelSession::takeSize(int newWidth, int newHeight)
{
    if (newWidth <= 0 || newHeight <= 0)
        return; // nothing to show, and no size the user chose
    const double chosen = ViewSize::zoomForSize(newWidth, newHeight, hostScale, setting.zoom);
    // From zoom 1 at content scale 1, a size of 1000 x 560 fits min(1.11, 1) = 1: the host hears
    // nothing, yet resize below still stores the width of 1000.
    if (chosen != setting.zoom)
    {
        setting.zoom = chosen; // the next view opens at it, and the host's project keeps it
        host.lookOrSizeChanged();
    }
    resize(ViewSize::deviceScale(hostScale, setting.zoom), newWidth, newHeight);
}

void PanelSession::show(const Mini::PanelSetting& saved)
{
    setting = saved;
    rescale(ViewSize::deviceScale(hostScale, setting.zoom));
    // Needed when only the look differs: at an unchanged scale and size, resize returns before it
    // repaints.
    repaint();
}

void PanelSession::rescale(double scaleFactor)
{
    const Hardware::DeviceScale s(scaleFactor);
    resize(scaleFactor, s.width(), s.height());
}

void PanelSession::resize(double scaleFactor, int newWidth, int newHeight)
{
    const Hardware::DeviceScale s(scaleFactor);
    newWidth = std::max(newWidth, 1);
    newHeight = std::max(newHeight, 1);
    if (s == deviceScale && newWidth == width && newHeight == height)
        return;
    deviceScale = s;
    width = newWidth;
    height = newHeight;
    rules.setScale(deviceScale);
    if (shownIn)
    {
        frames.forget(); // a new frame, at the new size
        // Out of memory, the window keeps its old frame: the next tick asks again.
        withoutExceptions([this] {
            shownIn->resize();
            shownIn->repaint();
        });
    }
}

PanelFrame PanelSession::currentFrame() const
{
    PanelFrame frame;
    for (PanelHost::ParamID id = 0; id < paramCount; ++id)
        frame.values[id] = host.value(id);
    frame.meter = host.meter();
    frame.look = setting.look;
    return frame;
}

Repaint PanelSession::render(Hardware::Canvas& g)
{
    const PanelFrame now = currentFrame();
    Repaint needed = frames.needed(now, deviceScale);
    const Hardware::PresetKeys keys = Mini::presetKeys(now.values);
    for (const Hardware::PixelRect& area : needed.areas)
        skin->paint(g, now.look, now.values, now.meter, keys, area);
    // Reached only after every area is painted; an exception on the way skips it.
    frames.painted(now);
    return needed;
}

void PanelSession::repaint()
{
    if (shownIn)
        shownIn->repaint();
}
