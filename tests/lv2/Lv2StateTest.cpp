// The panel's look and size in the LV2 plug-in: taken from the UI's messages, sent back when the
// UI asks or after a restore, saved and restored through the state extension (directly, and
// through lilv's state API as hosts save and load it), all or nothing.
#include "lv2/EditorSetting.h"
#include "support/Lv2Plugin.h"

#include <lilv/lilv.h>
#include <lv2/atom/util.h>
#include <lv2/state/state.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace {

using testhost::StateStore;
using testhost::stateValue;

// An instance with its atom ports connected, as a host with a UI runs it.
class Instance
{
public:
    explicit Instance(testhost::UridMap& hostMap, bool withMap = true)
        : map(hostMap), urids(hostMap.map), features{withMap ? &hostMap.feature : nullptr, nullptr},
          plugin(lv2port::stereo, 48000.0, 64, features)
    {
        plugin.connect(lv2port::control(lv2port::stereo), control.sequence());
        plugin.connect(lv2port::notify(lv2port::stereo), notify.sequence());
        state = static_cast<const LV2_State_Interface*>(plugin.descriptor->extension_data(LV2_STATE__interface));
    }

    // One block, with these messages from the UI; what the plug-in sent back.
    std::optional<Mini::PanelSetting> run(const std::vector<std::optional<Mini::PanelSetting>>& messages = {})
    {
        testhost::writeMessages(control, map.map, urids, messages);
        testhost::offer(notify);
        plugin.run(64);
        return testhost::lastSetting(notify, urids);
    }

    StateStore save()
    {
        StateStore store;
        EXPECT_EQ(testhost::saveState(*state, plugin.handle, store), LV2_STATE_SUCCESS);
        return store;
    }

    LV2_State_Status restore(const StateStore& store) { return testhost::restoreState(*state, plugin.handle, store); }

    // What the last block wrote: how many state:StateChanged notices for the host, and the
    // control ports' values reported to the UI.
    int stateChanges() { return testhost::objectsOf(notify, urids, urids.stateChanged); }
    std::map<std::uint32_t, float> reported() { return testhost::reportedControls(notify, urids); }

    testhost::UridMap& map;
    lv2editor::Urids urids;
    const LV2_Feature* features[2];
    testhost::Lv2Plugin plugin;
    const LV2_State_Interface* state = nullptr;

private:
    testhost::AtomPort control, notify;
};

void expectSetting(const std::optional<Mini::PanelSetting>& got, std::int32_t look, double zoom)
{
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->look, look);
    EXPECT_EQ(got->zoom, zoom);
}

TEST(Lv2State, theUisSettingIsSavedAndComesBackToTheUiOfANewInstance)
{
    testhost::UridMap map;
    Instance first(map);
    expectSetting(first.run({std::nullopt}), Mini::Original, 1.0); // the UI opens and asks
    EXPECT_FALSE(first.run().has_value()) << "an answer once, not every block";
    first.run({Mini::PanelSetting{Mini::Silver, 1.75}}); // the user picks a look and a size
    StateStore store = first.save();
    ASSERT_EQ(store.size(), 2u) << "the look and the size, and no parameter value";

    Instance second(map);
    EXPECT_EQ(second.restore(store), LV2_STATE_SUCCESS);
    expectSetting(second.run(), Mini::Silver, 1.75); // told to a UI that is open
    expectSetting(second.run({std::nullopt}), Mini::Silver, 1.75);
}

// The host hears that its project changed when the user changes the look or the size on the
// panel, once per change; a restore brings the project's own setting and tells it nothing.
TEST(Lv2State, aChangeFromTheUiTellsTheHostItsProjectChangedAndARestoreDoesNot)
{
    testhost::UridMap map;
    Instance plugin(map);
    plugin.run({std::nullopt});
    EXPECT_EQ(plugin.stateChanges(), 0) << "the UI asking changes nothing";
    plugin.run({Mini::PanelSetting{Mini::Vintage, 1.0}});
    EXPECT_EQ(plugin.stateChanges(), 1);
    plugin.run();
    EXPECT_EQ(plugin.stateChanges(), 0) << "once per change";
    plugin.run({Mini::PanelSetting{Mini::Vintage, 1.0}});
    EXPECT_EQ(plugin.stateChanges(), 0) << "the setting it has already";
    plugin.run({Mini::PanelSetting{Mini::Vintage, 1.5}, Mini::PanelSetting{Mini::Silver, 2.0}});
    EXPECT_EQ(plugin.stateChanges(), 1) << "one notice for a block's messages";

    EXPECT_EQ(plugin.restore(testhost::storeOf({Mini::Original, 3.0}, plugin.urids)), LV2_STATE_SUCCESS);
    expectSetting(plugin.run(), Mini::Original, 3.0);
    EXPECT_EQ(plugin.stateChanges(), 0) << "a restore is the project's own setting";
}

// A panel opened before the plug-in first ran (a track not processing yet): what the user chose
// there stands over the project's restored setting, whether the host passes the UI's messages on
// at the first block or drops them (the plug-in then tells its setting unasked, and the UI,
// which holds the user's choice, sends it back).
TEST(Lv2State, aLookWrittenBeforeTheFirstRunStandsOverTheRestoredProject)
{
    testhost::UridMap map;
    const Mini::PanelSetting chosen{Mini::Vintage, 1200.0 / 900.0};
    {
        SCOPED_TRACE("the messages passed on");
        Instance plugin(map);
        ASSERT_EQ(plugin.restore(testhost::storeOf({Mini::Original, 1.0}, plugin.urids)), LV2_STATE_SUCCESS);
        expectSetting(plugin.run({std::nullopt, chosen}), chosen.look, chosen.zoom);
        EXPECT_EQ(plugin.stateChanges(), 1);
        expectSetting(testhost::settingIn(plugin.save(), plugin.urids), chosen.look, chosen.zoom);
    }
    {
        SCOPED_TRACE("the messages dropped");
        Instance plugin(map);
        ASSERT_EQ(plugin.restore(testhost::storeOf({Mini::Original, 1.0}, plugin.urids)), LV2_STATE_SUCCESS);
        expectSetting(plugin.run(), Mini::Original, 1.0);
        EXPECT_FALSE(plugin.run({chosen}).has_value());
        expectSetting(testhost::settingIn(plugin.save(), plugin.urids), chosen.look, chosen.zoom);
    }
}

// Hosts do not all tell the UI what a preset of theirs changed: the plug-in reports each control
// port's value that changed since it last told, a value whose bits stay the same only once, and
// every value to a UI that opens.
TEST(Lv2State, controlPortsThatChangedBetweenRunsAreReportedOnTheNotifyPort)
{
    testhost::UridMap map;
    Instance plugin(map);
    plugin.run();
    EXPECT_EQ(plugin.reported().size(), static_cast<std::size_t>(paramCount)) << "every port at first";
    plugin.run();
    EXPECT_TRUE(plugin.reported().empty());
    plugin.plugin.controls[Mini::Centre] = 2000.0f;
    plugin.plugin.controls[Mini::Mode] = 0.0f;
    plugin.run();
    EXPECT_EQ(plugin.reported(), (std::map<std::uint32_t, float>{{lv2port::firstParam + Mini::Centre, 2000.0f},
                                                                 {lv2port::firstParam + Mini::Mode, 0.0f}}));
    plugin.plugin.controls[Mini::Rate] = std::numeric_limits<float>::quiet_NaN();
    plugin.run();
    EXPECT_EQ(plugin.reported().size(), 1u);
    plugin.run();
    EXPECT_TRUE(plugin.reported().empty()) << "the same NaN again";
    plugin.run({std::nullopt});
    EXPECT_EQ(plugin.reported().size(), static_cast<std::size_t>(paramCount)) << "a UI that opens hears all";
}

TEST(Lv2State, aDamagedOrForeignStateIsRefusedAndChangesNothing)
{
    testhost::UridMap map;
    Instance plugin(map);
    plugin.run({Mini::PanelSetting{Mini::Vintage, 2.0}});
    const lv2editor::Urids& u = plugin.urids;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        StateStore store;
    } cases[] = {
        {"look out of range", {{u.look, stateValue(std::int32_t{7}, u.atomInt)}}},
        {"negative look", {{u.look, stateValue(std::int32_t{-1}, u.atomInt)}, {u.zoom, stateValue(1.0, u.atomDouble)}}},
        {"look as a float", {{u.look, stateValue(1.0f, map.id(LV2_ATOM__Float))}}},
        {"look of 8 bytes", {{u.look, stateValue(std::int64_t{1}, u.atomInt)}}},
        {"zoom too small",
         {{u.look, stateValue(std::int32_t{0}, u.atomInt)}, {u.zoom, stateValue(0.25, u.atomDouble)}}},
        {"zoom too large", {{u.zoom, stateValue(4.5, u.atomDouble)}}},
        {"zoom not a number", {{u.zoom, stateValue(nan, u.atomDouble)}}},
        {"zoom as an int", {{u.zoom, stateValue(std::int32_t{2}, u.atomInt)}}},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_NE(plugin.restore(c.store), LV2_STATE_SUCCESS);
        expectSetting(plugin.run({std::nullopt}), Mini::Vintage, 2.0);
    }
    // A preset holds neither: it loads without a word about the look.
    StateStore preset;
    EXPECT_EQ(plugin.restore(preset), LV2_STATE_SUCCESS);
    EXPECT_FALSE(plugin.run().has_value());
    expectSetting(plugin.run({std::nullopt}), Mini::Vintage, 2.0);
}

// A host that gives the notify port too little room gets an empty sequence, never part of an
// event, and the answer comes when there is room.
TEST(Lv2State, aNotifyPortWithoutRoomGetsAnEmptySequenceAndTheAnswerLater)
{
    testhost::UridMap map;
    const lv2editor::Urids urids(map.map);
    const LV2_Feature* features[] = {&map.feature, nullptr};
    testhost::Lv2Plugin plugin(lv2port::stereo, 48000.0, 64, features);
    testhost::AtomPort control, small, large;
    small.words.resize(6); // 48 bytes: a sequence, but not the message
    plugin.connect(lv2port::control(lv2port::stereo), control.sequence());
    plugin.connect(lv2port::notify(lv2port::stereo), small.sequence());
    testhost::writeMessages(control, map.map, urids, {std::nullopt});
    testhost::offer(small);
    plugin.run(64);
    EXPECT_EQ(small.sequence()->atom.type, urids.atomSequence);
    EXPECT_EQ(small.sequence()->atom.size, sizeof(LV2_Atom_Sequence_Body)) << "an empty sequence";

    // Room for the host's notice (a bodiless object), but not for the setting or the report.
    testhost::writeMessages(control, map.map, urids, {Mini::PanelSetting{Mini::Silver, 1.0}});
    testhost::offer(small);
    plugin.run(64);
    EXPECT_EQ(testhost::objectsOf(small, urids, urids.stateChanged), 1);
    EXPECT_EQ(small.sequence()->atom.size, sizeof(LV2_Atom_Sequence_Body) + sizeof(LV2_Atom_Event) + 8);

    testhost::writeMessages(control, map.map, urids, {});
    plugin.connect(lv2port::notify(lv2port::stereo), large.sequence());
    testhost::offer(large);
    plugin.run(64);
    expectSetting(testhost::lastSetting(large, urids), Mini::Silver, 1.0);
    EXPECT_EQ(testhost::reportedControls(large, urids).size(), static_cast<std::size_t>(paramCount));
}

TEST(Lv2State, messagesOutOfRangeAreIgnored)
{
    testhost::UridMap map;
    Instance plugin(map);
    plugin.run(
        {Mini::PanelSetting{Mini::Silver, 3.0}, Mini::PanelSetting{5, 1.0}, Mini::PanelSetting{Mini::Original, 9.0}});
    expectSetting(plugin.run({std::nullopt}), Mini::Silver, 3.0);
}

TEST(Lv2State, withoutAUridMapNothingIsHeardOrSaved)
{
    testhost::UridMap map;
    Instance plugin(map, false);
    EXPECT_FALSE(plugin.run({Mini::PanelSetting{Mini::Silver, 2.0}, std::nullopt}).has_value());
    EXPECT_TRUE(plugin.save().empty());
    StateStore store{{plugin.urids.look, stateValue(std::int32_t{1}, plugin.urids.atomInt)}};
    EXPECT_EQ(plugin.restore(store), LV2_STATE_SUCCESS);
}

// As hosts save a project and load it again: lilv's state of a running instance, written to
// Turtle, read back, and restored into another instance.
class Lv2LilvState : public testing::Test
{
protected:
    void SetUp() override
    {
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, KALMORO_LV2_BUNDLE "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, lv2port::stereoUri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        ASSERT_NE(plugin, nullptr);
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { lilv_world_free(world); }

    // A lilv instance of the built bundle with a URID map and its atom ports connected.
    struct Running
    {
        Running(const LilvPlugin* p, testhost::UridMap& map)
            : features{&map.feature, nullptr}, hostMap(map), urids(map.map)
        {
            instance = lilv_plugin_instantiate(p, 48000.0, features);
            testhost::writeMessages(control, map.map, urids, {});
            lilv_instance_connect_port(instance, lv2port::control(lv2port::stereo), control.sequence());
            lilv_instance_connect_port(instance, lv2port::notify(lv2port::stereo), notify.sequence());
        }
        ~Running() { lilv_instance_free(instance); }

        // A block with these messages from the UI (its other ports unconnected); how many
        // state:StateChanged notices it wrote.
        int run(const std::vector<std::optional<Mini::PanelSetting>>& messages)
        {
            testhost::writeMessages(control, hostMap.map, urids, messages);
            testhost::offer(notify);
            lilv_instance_run(instance, 64);
            return testhost::objectsOf(notify, urids, urids.stateChanged);
        }

        const LV2_Feature* features[2];
        testhost::UridMap& hostMap;
        lv2editor::Urids urids;
        LilvInstance* instance = nullptr;
        testhost::AtomPort control, notify;
    };

    static const void* noPortValue(const char*, void*, std::uint32_t* size, std::uint32_t* type)
    {
        *size = 0;
        *type = 0;
        return nullptr;
    }

    static const LV2_State_Interface& stateOf(Running& r)
    {
        return *static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(r.instance, LV2_STATE__interface));
    }

    // The look and size an instance saves.
    static std::optional<Mini::PanelSetting> settingOf(Running& r, testhost::UridMap& map)
    {
        StateStore store;
        testhost::saveState(stateOf(r), lilv_instance_get_handle(r.instance), store);
        return testhost::settingIn(store, lv2editor::Urids(map.map));
    }

    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;
    const std::filesystem::path folder = std::filesystem::path(KALMORO_TEST_WORK) / "lilv-state";
};

TEST_F(Lv2LilvState, theLookAndSizeComeBackAndADamagedFileChangesNothing)
{
    testhost::UridMap map;
    const std::filesystem::path stateFile = folder / "state.ttl";
    {
        Running running(plugin, map);
        ASSERT_EQ(testhost::restoreState(stateOf(running), lilv_instance_get_handle(running.instance),
                                         testhost::storeOf({Mini::Vintage, 2.5}, lv2editor::Urids(map.map))),
                  LV2_STATE_SUCCESS);
        LilvState* state_ = lilv_state_new_from_instance(plugin, running.instance, &map.map, nullptr, nullptr, nullptr,
                                                         nullptr, noPortValue, nullptr, 0, nullptr);
        ASSERT_NE(state_, nullptr);
        std::filesystem::create_directories(folder);
        ASSERT_EQ(lilv_state_save(world, &map.map, &map.unmap, state_, nullptr, folder.c_str(), "state.ttl"), 0);
        lilv_state_free(state_);
    }

    auto restoreFrom = [&](Running& into) {
        LilvState* loaded = lilv_state_new_from_file(world, &map.map, nullptr, stateFile.c_str());
        ASSERT_NE(loaded, nullptr);
        lilv_state_restore(loaded, into.instance, nullptr, nullptr, 0, nullptr);
        lilv_state_free(loaded);
    };
    Running restored(plugin, map);
    restoreFrom(restored);
    expectSetting(settingOf(restored, map), Mini::Vintage, 2.5);
    // The host hears of a change the UI makes, and not of the restore.
    lilv_instance_activate(restored.instance);
    EXPECT_EQ(restored.run({}), 0) << "a restore is the project's own setting";
    expectSetting(testhost::lastSetting(restored.notify, restored.urids), Mini::Vintage, 2.5);
    EXPECT_EQ(restored.run({Mini::PanelSetting{Mini::Silver, 2.5}}), 1);
    lilv_instance_deactivate(restored.instance);

    // The file with a look no panel has: the instance keeps what it had.
    std::stringstream text;
    text << std::ifstream(stateFile).rdbuf();
    const std::string damaged =
        std::regex_replace(text.str(), std::regex("(#look>\\s+)\"?1\"?(\\^\\^[^ ;]+)?"), "$1 9");
    ASSERT_NE(damaged, text.str()) << text.str();
    std::ofstream(stateFile) << damaged;
    Running untouched(plugin, map);
    restoreFrom(untouched);
    expectSetting(settingOf(untouched, map), Mini::Original, 1.0);
}

} // namespace
