// The LV2 panel as an LV2 host drives it, through its descriptor: a child of the host's window,
// made at instantiate with size hints, idle calls that serve it, port events that it shows, port
// writes and gestures for what the user does, the host's scale factor, and nothing left behind
// when it goes. On a display of its own (with-display.sh).
#include "editor/Presets.h"
#include "hosting/X11Host.h"
#include "skin/Layout.h"
#include "support/Lv2Plugin.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

extern "C" const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index);

namespace {

constexpr int hostLeft = 40, hostTop = 30;

// What the UI told the host: port writes (control ports as floats) and gestures.
struct Told
{
    std::map<std::uint32_t, float> values;
    std::vector<std::uint32_t> messages; // ports that got an atom message
    std::vector<std::pair<std::uint32_t, bool>> touches;
};

class Lv2Ui : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.connected());
        parent = host.openWindow(hostLeft, hostTop, 1000, 700);
        eventTransfer = map.id(LV2_ATOM__eventTransfer);
    }
    void TearDown() override { host.destroyWindow(parent); }

    // The stereo plug-in's panel in `parent`, with these features besides ui:parent and urid:map.
    LV2UI_Handle open(std::vector<const LV2_Feature*> extra = {}, bool withParentAndMap = true)
    {
        features = std::move(extra);
        if (withParentAndMap)
        {
            features.push_back(&parentFeature);
            features.push_back(&map.feature);
        }
        features.push_back(nullptr);
        parentFeature.data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
        widget = nullptr;
        return descriptor->instantiate(descriptor, lv2port::stereoUri, "/nowhere/", write, &told, &widget,
                                       features.data());
    }
    void idle(LV2UI_Handle ui, int milliseconds)
    {
        const auto* idler = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        for (int t = 0; t < milliseconds; t += 20)
        {
            EXPECT_EQ(idler->idle(ui), 0);
            host.run(20);
        }
    }
    // The plug-in's message with the project's look and size, as the host passes it on.
    void fromPlugIn(LV2UI_Handle ui, const Mini::PanelSetting& setting)
    {
        const lv2editor::Urids urids(map.map);
        testhost::AtomPort message;
        testhost::writeMessages(message, map.map, urids, {setting});
        const LV2_Atom_Event* event = lv2_atom_sequence_begin(&message.sequence()->body);
        descriptor->port_event(ui, lv2port::notify(lv2port::stereo), lv2_atom_total_size(&event->body), eventTransfer,
                               &event->body);
    }
    // The plug-in's report of control ports' values, as the host passes it on.
    void reportFromPlugIn(LV2UI_Handle ui, const lv2editor::ControlValues& values)
    {
        const lv2editor::Urids urids(map.map);
        std::uint64_t buffer[32];
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map.map);
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(buffer), sizeof buffer);
        ASSERT_TRUE(lv2editor::writeControls(forge, urids, values));
        const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
        descriptor->port_event(ui, lv2port::notify(lv2port::stereo), lv2_atom_total_size(atom), eventTransfer, atom);
    }
    // A left click at the window's device pixels.
    void click(int x, int y)
    {
        host.pointerTo(hostLeft + x, hostTop + y);
        host.button(1, true);
        host.button(1, false);
    }
    xcb_window_t windowOf() const { return static_cast<xcb_window_t>(reinterpret_cast<std::uintptr_t>(widget)); }

    static void write(LV2UI_Controller c, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                      const void* buffer)
    {
        Told& t = *static_cast<Told*>(c);
        if (protocol == 0 && size == sizeof(float))
            t.values[port] = *static_cast<const float*>(buffer);
        else
            t.messages.push_back(port);
    }

    x11host::Host host;
    testhost::UridMap map;
    LV2_URID eventTransfer = 0;
    xcb_window_t parent = 0;
    const LV2UI_Descriptor* descriptor = lv2ui_descriptor(0);
    LV2_Feature parentFeature{LV2_UI__parent, nullptr};
    std::vector<const LV2_Feature*> features;
    LV2UI_Widget widget = nullptr;
    Told told;
};

int openDescriptors()
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

TEST_F(Lv2Ui, opensAChildOfTheHostsWindowWithSizeHintsAndAsksForTheLook)
{
    ASSERT_STREQ(descriptor->URI, lv2port::stereoUiUri);
    ASSERT_STREQ(lv2ui_descriptor(1)->URI, lv2port::monoUiUri);
    EXPECT_EQ(lv2ui_descriptor(2), nullptr);
    LV2UI_Handle ui = open();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(host.children(parent), std::vector<xcb_window_t>{windowOf()}) << "made before instantiate returned";
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(host.connection(), xcb_get_geometry(host.connection(), windowOf()), nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 900);
    EXPECT_EQ(g->height, 560);
    std::free(g);
    xcb_get_property_reply_t* hints = xcb_get_property_reply(
        host.connection(),
        xcb_get_property(host.connection(), 0, windowOf(), XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr);
    ASSERT_NE(hints, nullptr);
    ASSERT_EQ(xcb_get_property_value_length(hints), 18 * 4);
    const auto* h = static_cast<const std::uint32_t*>(xcb_get_property_value(hints));
    EXPECT_EQ(h[5], 450u); // the smallest size: the smallest zoom
    EXPECT_EQ(h[6], 280u);
    EXPECT_EQ(h[15], 900u); // the base size
    EXPECT_EQ(h[16], 560u);
    std::free(hints);
    EXPECT_EQ(told.messages, std::vector<std::uint32_t>{lv2port::control(lv2port::stereo)}) << "asks for the look";
    descriptor->cleanup(ui);
}

TEST_F(Lv2Ui, refusesAHostWithoutAParentOrAUridMap)
{
    EXPECT_EQ(open({}, false), nullptr);
    EXPECT_TRUE(host.children(parent).empty());
}

TEST_F(Lv2Ui, showsThePortsTheHostSendsAndWritesWhatTheUserDoes)
{
    LV2_Feature touchFeature{LV2_UI__touch, nullptr};
    LV2UI_Touch touch{&told, [](LV2UI_Feature_Handle h, std::uint32_t port, bool grabbed) {
                          static_cast<Told*>(h)->touches.emplace_back(port, grabbed);
                      }};
    touchFeature.data = &touch;
    LV2UI_Handle ui = open({&touchFeature});
    ASSERT_NE(ui, nullptr);
    // The host sends the ports' values: the panel shows preset 05 FALL (its key lit) and the meter.
    const Preset& fall = Mini::presets[4];
    for (std::uint32_t id = 0; id < paramCount; ++id)
    {
        const float plain = lv2port::plain(id, fall.values[id]);
        descriptor->port_event(ui, lv2port::firstParam + id, sizeof plain, 0, &plain);
    }
    idle(ui, 250);
    const x11host::Pixels before = host.capture(windowOf());
    const float meter = 0.9f;
    descriptor->port_event(ui, lv2port::meter, sizeof meter, 0, &meter);
    idle(ui, 250);
    const x11host::Pixels after = host.capture(windowOf());
    ASSERT_EQ(after.argb.size(), before.argb.size());
    EXPECT_NE(after.argb, before.argb) << "the needle moved";

    // A drag on Depth, up by 10 pixels: touch, writes, release.
    const int x = Hardware::Layout::columnLeft(Mini::Depth) + Hardware::Layout::controlOffsetX;
    host.pointerTo(hostLeft + x, hostTop + Hardware::Layout::knobCentreY);
    host.button(1, true);
    idle(ui, 60);
    host.pointerTo(hostLeft + x, hostTop + Hardware::Layout::knobCentreY - 10);
    idle(ui, 60);
    host.button(1, false);
    idle(ui, 60);
    const std::uint32_t depth = lv2port::firstParam + Mini::Depth;
    EXPECT_NEAR(told.values[depth], Mini::toPlain(Mini::Depth, fall.values[Mini::Depth] + 0.06), 1e-5);
    EXPECT_EQ(told.touches, (std::vector<std::pair<std::uint32_t, bool>>{{depth, true}, {depth, false}}));

    // The rocker: the enabled port goes to 0, bypassed.
    click(Hardware::Layout::rockerLeft + 40,
          Hardware::Layout::rockerHousingTop + Hardware::Layout::rockerHousingHeight / 2);
    idle(ui, 60);
    EXPECT_EQ(told.values[lv2port::firstParam + Mini::Bypass], 0.0f);
    descriptor->cleanup(ui);
}

TEST_F(Lv2Ui, takesTheLookAndSizeThePlugInSavedAndTellsItTheUsersChoice)
{
    LV2UI_Handle ui = open();
    ASSERT_NE(ui, nullptr);
    idle(ui, 150);
    fromPlugIn(ui, {Mini::Silver, 1.5}); // the plug-in answers with the project's look and size
    idle(ui, 150);
    const x11host::Pixels silver = host.capture(windowOf());
    EXPECT_EQ(silver.width, 1350);
    EXPECT_EQ(silver.height, 840);
    EXPECT_EQ(told.messages.size(), 1u) << "showing the project's own setting tells the plug-in nothing";
    // A damaged message changes nothing.
    const std::uint8_t junk[16] = {8, 0, 0, 0, 99, 0, 0, 0};
    descriptor->port_event(ui, lv2port::notify(lv2port::stereo), sizeof junk, eventTransfer, junk);
    idle(ui, 150);
    EXPECT_EQ(host.capture(windowOf()).argb, silver.argb);
    // The user picks ORIGINAL: the plug-in hears of it.
    click(static_cast<int>(1.5 * (Hardware::Layout::selectorKeyLeft(Mini::Original) + 40)),
          static_cast<int>(1.5 * (Hardware::Layout::selectorTop + 14)));
    idle(ui, 150);
    EXPECT_EQ(told.messages.size(), 2u);
    EXPECT_NE(host.capture(windowOf()).argb, silver.argb);
    descriptor->cleanup(ui);
}

// A host that never passes a preset's values on to the UI: the plug-in's report of them draws
// them as a port event does, and nothing is written back.
TEST_F(Lv2Ui, drawsTheControlValuesThePlugInReportsAndWritesNothingBack)
{
    LV2UI_Handle ui = open();
    ASSERT_NE(ui, nullptr);
    idle(ui, 150);
    const x11host::Pixels before = host.capture(windowOf());
    const Preset& fall = Mini::presets[4];
    lv2editor::ControlValues report;
    for (std::uint32_t id : {Mini::Waveform, Mini::Depth, Mini::Resonance})
        report.add(lv2port::firstParam + id, lv2port::plain(id, fall.values[id]));
    reportFromPlugIn(ui, report);
    idle(ui, 150);
    const x11host::Pixels reported = host.capture(windowOf());
    EXPECT_NE(reported.argb, before.argb);

    // The same values as port events, as hosts that pass them on send them too: nothing moves.
    for (std::uint32_t k = 0; k < report.count; ++k)
        descriptor->port_event(ui, report.ports[k], sizeof(float), 0, &report.values[k]);
    idle(ui, 150);
    EXPECT_EQ(host.capture(windowOf()).argb, reported.argb);
    EXPECT_TRUE(told.values.empty()) << "a report is written back";
    descriptor->cleanup(ui);
}

// A look chosen before the plug-in has told the project's setting is not sent over it at once:
// it stands over the setting when that comes, and goes back with it.
TEST_F(Lv2Ui, aLookChosenBeforeThePlugInAnsweredStandsOverTheSavedSize)
{
    LV2UI_Handle ui = open();
    ASSERT_NE(ui, nullptr);
    idle(ui, 150);
    click(Hardware::Layout::selectorKeyLeft(Mini::Vintage) + 40, Hardware::Layout::selectorTop + 14);
    idle(ui, 150);
    EXPECT_EQ(told.messages.size(), 1u) << "sent before the plug-in told its setting";

    fromPlugIn(ui, {Mini::Silver, 1.5});
    idle(ui, 150);
    EXPECT_EQ(host.capture(windowOf()).width, 1350) << "the saved size";
    EXPECT_EQ(told.messages.size(), 2u) << "the user's look with the saved size, told back";
    descriptor->cleanup(ui);
}

TEST_F(Lv2Ui, followsTheHostsScaleFactor)
{
    const float two = 2.0f;
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, map.id(LV2_UI__scaleFactor), sizeof two, map.id(LV2_ATOM__Float), &two},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    LV2UI_Handle ui = open({&optionsFeature});
    ASSERT_NE(ui, nullptr);
    idle(ui, 150);
    const x11host::Pixels shown = host.capture(windowOf());
    EXPECT_EQ(shown.width, 1800);
    EXPECT_EQ(shown.height, 1120);
    descriptor->cleanup(ui);
}

TEST_F(Lv2Ui, closingAndReopeningLeavesNothingBehind)
{
    LV2UI_Handle first = open();
    ASSERT_NE(first, nullptr);
    idle(first, 150);
    descriptor->cleanup(first);
    host.run(50);
    const int descriptors = openDescriptors();
    for (int k = 0; k < 20; ++k)
    {
        LV2UI_Handle ui = open();
        ASSERT_NE(ui, nullptr);
        idle(ui, 40);
        descriptor->cleanup(ui);
    }
    host.run(50);
    EXPECT_EQ(openDescriptors(), descriptors) << "a display connection left open";
    EXPECT_TRUE(host.children(parent).empty()) << "a window left behind";
}

} // namespace
