#include "editor/PanelSession.h"

#include "common/NoThrow.h"
#include "editor/PanelWindow.h"
#include "editor/Presets.h"
#include "editor/ViewSize.h"

#include <algorithm>

PanelSession::PanelSession(Host& owner, std::int32_t& look, double& userZoom, std::shared_ptr<Hardware::Skin> painter)
    : host(owner), appearance(look), zoom(userZoom), hostScale(ViewSize::smallestContentScale), skin(std::move(painter))
{
    rescale(ViewSize::deviceScale(hostScale, zoom));
}

PanelSession::~PanelSession() { detach(); }

void PanelSession::attach(std::unique_ptr<PanelWindow> opened)
{
    shownIn = std::move(opened);
    frames.forget();
}

void PanelSession::detach()
{
    if (!shownIn)
        return;
    shownIn->stopTimer();
    rules.endDrag();
    shownIn.reset();
}

bool PanelSession::setContentScale(double factor)
{
    hostScale = factor;
    const double wanted = ViewSize::deviceScale(hostScale, zoom);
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
    const double chosen = ViewSize::zoomForSize(newWidth, newHeight, hostScale, zoom);
    if (chosen != zoom)
    {
        zoom = chosen; // the next view opens at it, and the host's project keeps it
        host.lookOrSizeChanged();
    }
    resize(ViewSize::deviceScale(hostScale, zoom), newWidth, newHeight);
}

void PanelSession::show(std::int32_t look, double savedZoom)
{
    appearance = look;
    zoom = savedZoom;
    rescale(ViewSize::deviceScale(hostScale, zoom));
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
    for (ParamID id = 0; id < paramCount; ++id)
        frame.values[id] = host.value(id);
    frame.meter = host.meter();
    frame.look = appearance;
    return frame;
}

Repaint PanelSession::render(Hardware::Canvas& g)
{
    const PanelFrame now = currentFrame();
    Repaint needed = frames.needed(now, deviceScale);
    const Hardware::PresetKeys keys = Mini::presetKeys(now.values);
    for (const Hardware::PixelRect& area : needed.areas)
        skin->paint(g, now.look, now.values, now.meter, keys, area);
    frames.painted(now);
    return needed;
}

void PanelSession::setLook(int look)
{
    appearance = look;
    host.lookOrSizeChanged();
}

void PanelSession::captureMouse()
{
    if (shownIn)
        shownIn->captureMouse();
}

void PanelSession::releaseMouse()
{
    if (shownIn)
        shownIn->releaseMouse();
}

void PanelSession::repaint()
{
    if (shownIn)
        shownIn->repaint();
}
