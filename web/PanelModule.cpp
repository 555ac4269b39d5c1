// The panel as the page shows it: the same PanelSession (skin, mouse rules, repaints, look and
// size) as in a plug-in host, with the page as its host and its window. The page's driver
// (page/panel.js) feeds it pointer events in the canvas's device pixels, asks it to render on a
// repaint request and on the repaint tick, and hears the user's edits, which it sends on to the
// worklet. The values shown are the page's copy, set through setValue.
#include "editor/DoubleClick.h"
#include "editor/PanelSession.h"
#include "editor/PanelWindow.h"
#include "editor/Presets.h"
#include "editor/ViewSize.h"
#include "web/WebCanvas.h"

#include <memory>

#define KALMORO_EXPORT(name) extern "C" __attribute__((export_name(#name), used))
#define KALMORO_IMPORT(name) extern "C" __attribute__((import_module("page"), import_name(#name)))

// The page's side (page/panel.js).
KALMORO_IMPORT(edit) void jsEdit(int what, int id, double value); // what: 0 begin, 1 perform, 2 end
KALMORO_IMPORT(lookOrSizeChanged) void jsLookOrSizeChanged();
KALMORO_IMPORT(captureMouse) void jsCaptureMouse(int capture);
KALMORO_IMPORT(requestPaint) void jsRequestPaint();
KALMORO_IMPORT(resize) void jsResize(int width, int height, double scale);

namespace {

enum Edit
{
    begin = 0,
    perform = 1,
    end = 2,
};

class PageHost final : public PanelHost
{
public:
    ParamValues values = Mini::defaults();
    double meterValue = Mini::meterDefault;

    double value(ParamID id) override { return id < paramCount ? values[id] : 0.0; }
    double meter() override { return meterValue; }
    // The page's copy, as the worklet has it.
    void setValue(ParamID id, double v)
    {
        if (id < paramCount)
            values[id] = v;
    }
    void beginEdit(ParamID id) override { jsEdit(begin, static_cast<int>(id), value(id)); }
    void edit(ParamID id, double v) override
    {
        setValue(id, v);
        jsEdit(perform, static_cast<int>(id), v);
    }
    void endEdit(ParamID id) override { jsEdit(end, static_cast<int>(id), value(id)); }
    void lookOrSizeChanged() override { jsLookOrSizeChanged(); }
    void contextMenu(ParamID, int, int) override {} // a page has no host menu
};

// The page's canvas element as the session's window; the page's script sizes it and keeps time.
class PageWindow final : public PanelWindow
{
public:
    explicit PageWindow(PanelSession& owner) : PanelWindow(owner) {}
    std::uintptr_t id() const override { return 0; }
    void stopTimer() override {}
    void captureMouse() override { jsCaptureMouse(1); }
    void releaseMouse() override { jsCaptureMouse(0); }
    void repaint() override { jsRequestPaint(); }
    void resize() override { jsResize(session.windowWidth(), session.windowHeight(), session.scale().factor()); }
};

struct Panel
{
    PageHost host;
    Mini::PanelSetting setting;
    PanelSession session{host, setting, std::make_shared<Hardware::Skin>()};
    std::unique_ptr<web::WebCanvas> canvas;
    DoubleClick clicks;
};

Panel* panel = nullptr;

} // namespace

// The panel at the look and zoom the page kept, in a canvas the page sizes on resize(). Once.
KALMORO_EXPORT(open) bool panel_open(int look, double zoom)
{
    const Mini::PanelSetting kept{look, zoom};
    if (panel != nullptr || !kept.valid())
        return false;
    panel = new Panel;
    panel->session.attach(std::make_unique<PageWindow>(panel->session));
    panel->session.show(kept);
    return true;
}

KALMORO_EXPORT(setValue) void panel_setValue(int id, double value)
{
    panel->host.setValue(static_cast<PanelHost::ParamID>(id), value);
}
KALMORO_EXPORT(value) double panel_value(int id) { return panel->host.value(static_cast<PanelHost::ParamID>(id)); }
KALMORO_EXPORT(setMeter) void panel_setMeter(double meter) { panel->host.meterValue = meter; }
KALMORO_EXPORT(look) int panel_look() { return panel->setting.look; }
KALMORO_EXPORT(zoom) double panel_zoom() { return panel->setting.zoom; }
KALMORO_EXPORT(show) void panel_show(int look, double zoom)
{
    if (const Mini::PanelSetting saved{look, zoom}; saved.valid())
        panel->session.show(saved);
}

// The screen's device pixels per CSS pixel, within what the session takes.
KALMORO_EXPORT(setContentScale) void panel_setContentScale(double factor)
{
    if (ViewSize::acceptsContentScale(factor))
        panel->session.setContentScale(factor);
}
// The largest panel of its shape within the page's room for it, in device pixels.
KALMORO_EXPORT(takeSize) void panel_takeSize(int width, int height)
{
    int w = width, h = height;
    panel->session.fit(w, h);
    panel->session.takeSize(w, h);
}

// Pointer events in the canvas's device pixels.
// The left button's press at `timeMs` (the event's time stamp): the second of a double click
// by the X11 window's rule, in panel pixels, or a press.
KALMORO_EXPORT(press) void panel_press(int x, int y, double timeMs)
{
    const Hardware::DeviceScale& scale = panel->session.scale();
    const auto stamp = static_cast<std::uint32_t>(static_cast<std::uint64_t>(timeMs));
    if (panel->clicks.isSecondPress(scale.toPanel(x), scale.toPanel(y), stamp))
        panel->session.input().doubleClick(x, y);
    else
        panel->session.input().press(x, y);
}
KALMORO_EXPORT(move) void panel_move(int y, int fine) { panel->session.input().move(y, fine != 0); }
KALMORO_EXPORT(release) void panel_release() { panel->session.input().release(); }
KALMORO_EXPORT(captureLost) void panel_captureLost() { panel->session.input().captureLost(); }
KALMORO_EXPORT(wheel) void panel_wheel(int x, int y, double notches) { panel->session.input().wheel(x, y, notches); }

// Brings the canvas up to date (a new canvas at the session's size and scale after resize()).
KALMORO_EXPORT(render) int panel_render()
{
    const Hardware::DeviceScale& scale = panel->session.scale();
    if (!panel->canvas || panel->canvas->scale() != scale)
        panel->canvas = std::make_unique<web::WebCanvas>(0, scale);
    return static_cast<int>(panel->session.render(*panel->canvas).areas.size());
}
// The repaint tick: whether anything is due (then the page renders).
KALMORO_EXPORT(tick) bool panel_tick() { return !panel->session.onTimer().none(); }

// The preset keys' titles and settings, for the page's own list.
KALMORO_EXPORT(presetCount) int panel_presetCount() { return static_cast<int>(Mini::presets.size()); }
KALMORO_EXPORT(presetTitle) const wchar_t* panel_presetTitle(int preset)
{
    return Mini::presets[static_cast<std::size_t>(preset) % Mini::presets.size()].title;
}
KALMORO_EXPORT(presetValue) double panel_presetValue(int preset, int id)
{
    return Mini::presets[static_cast<std::size_t>(preset) % Mini::presets.size()]
        .values[static_cast<std::uint32_t>(id) % paramCount];
}
