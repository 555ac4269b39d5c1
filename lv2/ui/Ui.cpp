// The LV2 plug-ins' panel: an X11 UI (ui:X11UI), the same panel session as the VST 3 editor's in
// a child of the host's ui:parent window, driven by the host's idle calls. It shows the values
// the host sends it for the ports (port_event) and changes the control ports through the host
// (write_function), bracketing drags with ui:touch where the host offers it. It follows the
// host's ui:scaleFactor where one is given, and learns its window's size from the window system.
// The look and the size the user chose live in the plug-in, which the host saves with its
// project (lv2/EditorSetting.h): the UI asks for them as it opens and tells each change once it
// has held for a moment. The plug-in also tells it the parameter ports' values, which it takes as it takes
// the host's port events.
//
// Hosts make a new UI on every show and unload the library after closing it: everything lives in
// the instance, which starts no thread and closes its own display connection.
#include "common/NoThrow.h"
#include "editor/PanelSession.h"
#include "editor/PanelWindow.h"
#include "editor/ViewSize.h"
#include "lv2/EditorSetting.h"
#include "lv2/Ports.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>

namespace {

// What the host handed to instantiate, of what the UI uses.
struct HostFeatures
{
    void* parent = nullptr;
    LV2_URID_Map* map = nullptr;
    const LV2UI_Touch* touch = nullptr;
    const LV2UI_Resize* resize = nullptr;
    const LV2_Options_Option* options = nullptr;

    explicit HostFeatures(const LV2_Feature* const* features)
    {
        for (; features && *features; ++features)
        {
            const char* uri = (*features)->URI;
            void* data = (*features)->data;
            if (std::strcmp(uri, LV2_UI__parent) == 0)
                parent = data;
            else if (std::strcmp(uri, LV2_URID__map) == 0)
                map = static_cast<LV2_URID_Map*>(data);
            else if (std::strcmp(uri, LV2_UI__touch) == 0)
                touch = static_cast<const LV2UI_Touch*>(data);
            else if (std::strcmp(uri, LV2_UI__resize) == 0)
                resize = static_cast<const LV2UI_Resize*>(data);
            else if (std::strcmp(uri, LV2_OPTIONS__options) == 0)
                options = static_cast<const LV2_Options_Option*>(data);
        }
    }

    // The host's ui:scaleFactor, or 1 when it gives none the panel can take.
    double scaleFactor() const
    {
        if (!map || !options)
            return ViewSize::smallestContentScale;
        const LV2_URID key = map->map(map->handle, LV2_UI__scaleFactor);
        const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
        for (const LV2_Options_Option* o = options; o->key != 0; ++o)
            if (o->key == key && o->type == floatType && o->size == sizeof(float) && o->value)
            {
                const double factor = *static_cast<const float*>(o->value);
                if (ViewSize::acceptsContentScale(factor))
                    return factor;
            }
        return ViewSize::smallestContentScale;
    }
};

class PanelUi final : private PanelHost
{
public:
    PanelUi(const lv2port::Layout& channelLayout, LV2UI_Write_Function writePort, LV2UI_Controller hostController,
            const HostFeatures& host)
        : layout(channelLayout), write(writePort), controller(hostController), touch(host.touch),
          hostResize(host.resize), map(*host.map), urids(*host.map)
    {
        for (std::uint32_t id = 0; id < paramCount; ++id)
            ports[id] = lv2port::plain(id, Mini::specs[id].defaultValue);
        ports[lv2port::meter] = static_cast<float>(Mini::meterDefault);
    }

    // The window in the host's, at the host's scale; false when there is none.
    bool open(std::uintptr_t parent, double scaleFactor)
    {
        session.setContentScale(scaleFactor);
        std::unique_ptr<PanelWindow> window = PanelWindow::open(session, parent, PanelWindow::Sizing::learnt);
        if (!window)
            return false;
        session.attach(std::move(window));
        send([this](LV2_Atom_Forge& forge) { return lv2editor::writeEditorWanted(forge, urids); });
        return true;
    }

    // What the user changed and the plug-in has not heard yet goes before the panel does.
    ~PanelUi() { tellChange(); }

    std::uintptr_t window() const { return session.window()->id(); }

    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
    {
        if (!buffer)
            return;
        if (port < std::size(ports) && format == 0 && size == sizeof(float))
            std::memcpy(&ports[port], buffer, sizeof(float));
        else if (port == lv2port::notify(layout) && format == urids.eventTransfer && size >= sizeof(LV2_Atom))
            fromPlugIn(*static_cast<const LV2_Atom*>(buffer), size);
    }

    // A tick every repaint period, however often the host calls; 1 once the window system is gone.
    int idle()
    {
        const auto now = std::chrono::steady_clock::now();
        const bool tick = now - lastTick >= std::chrono::milliseconds(PanelWindow::repaintPeriodMs);
        if (tick)
            lastTick = now;
        const bool served = session.window()->serve(tick);
        // A host that resizes the window in a storm, or a user dragging its corner, changes the
        // size many times a second: the plug-in hears it once it has held for a repaint period.
        if (setting != lastShown)
        {
            lastShown = setting;
            shownSince = now;
        }
        else if (now - shownSince >= std::chrono::milliseconds(PanelWindow::repaintPeriodMs))
        {
            tellChange();
        }
        return served ? 0 : 1;
    }

private:
    // PanelHost: the ports' plain values as the panel's normalized ones, cleaned as the plug-in
    // cleans them.
    double value(ParamID id) override { return Mini::cleaned(id, lv2port::normalized(id, ports[id])); }
    double meter() override { return ports[lv2port::meter]; }
    void edit(ParamID id, double v) override
    {
        const float plain = lv2port::plain(id, v);
        ports[id] = plain;
        write(controller, lv2port::firstParam + id, sizeof plain, 0, &plain);
    }
    void beginEdit(ParamID id) override { grab(id, true); }
    void endEdit(ParamID id) override { grab(id, false); }
    // The idle calls tell the plug-in what the user chose (tellChange).
    void lookOrSizeChanged() override {}

    // The look and size the user chose, to the plug-in, which keeps them for the host's project,
    // when they differ from what it has. Until it has told the project's own setting, nothing is
    // sent, lest the panel's opening setting overwrite it; what the user changed meanwhile is sent
    // then (see showSaved).
    void tellChange()
    {
        if (!heard || setting == plugInHas)
            return;
        send([&](LV2_Atom_Forge& forge) { return lv2editor::writeEditor(forge, urids, setting); });
        plugInHas = setting;
    }
    void contextMenu(ParamID, int, int) override {} // LV2 hosts offer a UI no menu

    // A message to the plug-in's control port, through the host.
    template <typename Write> void send(Write&& writeMessage)
    {
        std::uint64_t buffer[16]; // aligned for atoms, and larger than any message
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map);
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(buffer), sizeof buffer);
        if (writeMessage(forge))
        {
            const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
            write(controller, lv2port::control(layout), static_cast<std::uint32_t>(lv2_atom_total_size(atom)),
                  urids.eventTransfer, atom);
        }
    }

    void fromPlugIn(const LV2_Atom& message, std::uint32_t size)
    {
        if (lv2_atom_total_size(&message) > size)
            return;
        if (const std::optional<Mini::PanelSetting> s = lv2editor::readEditor(message, urids))
            showSaved(*s);
        else if (const std::optional<lv2editor::ControlValues> c = lv2editor::readControls(message, urids))
            for (std::uint32_t k = 0; k < c->count; ++k)
                takeReported(c->ports[k], c->values[k]);
    }

    // A value the plug-in reports is shown as a port event is, and goes nowhere. Not the one a
    // drag holds: the report of a value the drag wrote comes a block or more late, and the drag
    // moves on from what the panel shows.
    void takeReported(std::uint32_t port, float value)
    {
        if (static_cast<int>(port) != held)
            ports[port] = value;
    }

    // The plug-in's look and size, as the host's project saved them: the window takes the size,
    // and asks the host to follow where it can. What the user changed before the first answer
    // came stands over it, and goes back to the plug-in at the next idle calls.
    void showSaved(const Mini::PanelSetting& saved)
    {
        Mini::PanelSetting s = saved;
        if (!heard)
        {
            heard = true;
            if (setting.look != opened.look)
                s.look = setting.look;
            if (setting.zoom != opened.zoom)
                s.zoom = setting.zoom;
        }
        plugInHas = saved;
        if (s != setting)
        {
            session.show(s);
            if (hostResize)
                hostResize->ui_resize(hostResize->handle, session.windowWidth(), session.windowHeight());
        }
    }

    void grab(ParamID id, bool grabbed)
    {
        held = grabbed ? static_cast<int>(id) : -1;
        if (touch)
            touch->touch(touch->handle, lv2port::firstParam + id, grabbed);
    }

    const lv2port::Layout& layout;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    const LV2UI_Resize* hostResize;
    LV2_URID_Map& map;
    lv2editor::Urids urids;
    float ports[lv2port::meter + 1];
    Mini::PanelSetting setting;
    const Mini::PanelSetting opened = setting; // what the panel opens at, before the plug-in tells
    bool heard = false;                        // the plug-in has told the project's setting
    Mini::PanelSetting plugInHas = opened;     // what the plug-in told, or was told, last
    Mini::PanelSetting lastShown = opened;     // the setting the panel shows, since the time below
    std::chrono::steady_clock::time_point shownSince{};
    int held = -1; // the parameter a drag holds
    std::chrono::steady_clock::time_point lastTick{};
    PanelSession session{*this, setting, std::make_shared<Hardware::Skin>()}; // a painter of its own
};

template <const lv2port::Layout& layout>
LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    const HostFeatures host(features);
    if (!host.parent || !host.map || !write || !widget)
        return nullptr;
    return withoutExceptions(LV2UI_Handle{nullptr}, [&]() -> LV2UI_Handle {
        auto ui = std::make_unique<PanelUi>(layout, write, controller, host);
        if (!ui->open(reinterpret_cast<std::uintptr_t>(host.parent), host.scaleFactor()))
            return nullptr;
        *widget = reinterpret_cast<LV2UI_Widget>(ui->window());
        return ui.release();
    });
}

void cleanup(LV2UI_Handle h) { delete static_cast<PanelUi*>(h); }

void portEvent(LV2UI_Handle h, std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
{
    static_cast<PanelUi*>(h)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle h)
{
    return withoutExceptions(0, [h] { return static_cast<PanelUi*>(h)->idle(); });
}

const LV2UI_Idle_Interface idleInterface{idle};

const void* extensionData(const char* uri)
{
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr;
}

const LV2UI_Descriptor descriptors[] = {
    {lv2port::stereoUiUri, instantiate<lv2port::stereo>, cleanup, portEvent, extensionData},
    {lv2port::monoUiUri, instantiate<lv2port::mono>, cleanup, portEvent, extensionData},
};

} // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index)
{
    return index < std::size(descriptors) ? &descriptors[index] : nullptr;
}
