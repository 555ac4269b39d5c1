// A component handler that also offers IComponentHandler3: it records each menu a view asks for
// (the view and the parameter), hands out one counted menu that records where it pops up, and
// can be told to give no menu. Shared by the editor tests of both platforms.
#pragma once

#include "RecordingHost.h"

#include "pluginterfaces/vst/ivstcontextmenu.h"

#include <functional>
#include <ostream>
#include <vector>

namespace edtest {

struct MenuEvent
{
    const Steinberg::IPlugView* view; // createContextMenu's view; null for a popup
    ParamID id;
    int x, y; // popup's position
    bool operator==(const MenuEvent& o) const { return view == o.view && id == o.id && x == o.x && y == o.y; }
};

inline std::ostream& operator<<(std::ostream& os, const MenuEvent& e)
{
    if (e.view)
        return os << "createContextMenu(" << e.view << ", " << e.id << ")";
    return os << "popup(" << e.x << ", " << e.y << ")";
}

// What one right click over the control of `id` at the view's (x, y) makes the host see.
inline std::vector<MenuEvent> menuAt(const Steinberg::IPlugView* view, ParamID id, int x, int y)
{
    return {{view, id, 0, 0}, {nullptr, 0, x, y}};
}

class MenuHost : public RecordingHost, public Steinberg::Vst::IComponentHandler3
{
public:
    std::vector<MenuEvent> menus;
    bool giveMenu = true;

    // The one menu; a view holds it from createContextMenu to its release.
    class Menu final : public Steinberg::Vst::IContextMenu
    {
    public:
        explicit Menu(std::vector<MenuEvent>& log) : menus(log) {}
        int references = 1;            // the host's own
        std::function<void()> onPopup; // what the host's menu does as it shows itself

        Steinberg::int32 PLUGIN_API getItemCount() override { return 0; }
        Steinberg::tresult PLUGIN_API getItem(Steinberg::int32, Item&, Steinberg::Vst::IContextMenuTarget**) override
        {
            return Steinberg::kResultFalse;
        }
        Steinberg::tresult PLUGIN_API addItem(const Item&, Steinberg::Vst::IContextMenuTarget*) override
        {
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API removeItem(const Item&, Steinberg::Vst::IContextMenuTarget*) override
        {
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API popup(Steinberg::UCoord x, Steinberg::UCoord y) override
        {
            menus.push_back({nullptr, 0, x, y});
            if (onPopup)
                onPopup();
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID asked, void** obj) override
        {
            QUERY_INTERFACE(asked, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IContextMenu)
            QUERY_INTERFACE(asked, obj, Steinberg::Vst::IContextMenu::iid, Steinberg::Vst::IContextMenu)
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return static_cast<Steinberg::uint32>(++references); }
        Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32>(--references); }

    private:
        std::vector<MenuEvent>& menus;
    } menu{menus};

    Steinberg::Vst::IContextMenu* PLUGIN_API createContextMenu(Steinberg::IPlugView* view, const ParamID* id) override
    {
        menus.push_back({view, id ? *id : Steinberg::Vst::kNoParamId, 0, 0});
        if (!giveMenu)
            return nullptr;
        menu.addRef(); // the caller's reference
        return &menu;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID asked, void** obj) override
    {
        QUERY_INTERFACE(asked, obj, Steinberg::Vst::IComponentHandler3::iid, Steinberg::Vst::IComponentHandler3)
        return RecordingHost::queryInterface(asked, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

} // namespace edtest
