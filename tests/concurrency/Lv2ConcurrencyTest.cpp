// The LV2 plug-in during playback: run() on an audio thread takes the UI's look and size messages
// while another of the host's threads saves and restores the state, as Ardour and jalv save and
// load presets during playback. Under ThreadSanitizer (the linux-tsan preset) this must report no
// race, and in every build each save holds a look and a size that some message or restore set.
#include "support/Lv2Plugin.h"

#include <lv2/state/state.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

// What the two threads set: the audio thread's messages, the host thread's restores.
const Mini::PanelSetting fromUi[] = {{Mini::Silver, 0.5}, {Mini::Vintage, 1.25}};
const Mini::PanelSetting restored[] = {{Mini::Original, 3.0}, {Mini::Silver, 4.0}};

bool isOneOfThem(std::int32_t look, double zoom)
{
    for (const Mini::PanelSetting* list : {fromUi, restored})
        for (int i = 0; i < 2; ++i)
            if (list[i].look == look || list[i].zoom == zoom)
                return true;
    return look == Mini::Original && zoom == Mini::defaultEditorZoom;
}

TEST(Concurrency, lv2StateSavedAndRestoredDuringPlayback)
{
    testhost::UridMap map;
    const lv2editor::Urids urids(map.map);
    const LV2_Feature* features[] = {&map.feature, nullptr};
    testhost::Lv2Plugin plugin(lv2port::stereo, 48000.0, 256, features);
    testhost::AtomPort control, notify;
    plugin.connect(lv2port::control(lv2port::stereo), control.sequence());
    plugin.connect(lv2port::notify(lv2port::stereo), notify.sequence());
    const auto* state =
        static_cast<const LV2_State_Interface*>(plugin.descriptor->extension_data(LV2_STATE__interface));

    std::atomic<bool> playing{true};
    std::thread audio([&] {
        for (int block = 0; playing.load(); ++block)
        {
            testhost::writeMessages(control, map.map, urids, {fromUi[block % 2], std::nullopt});
            testhost::offer(notify);
            plugin.run(256);
        }
    });

    int saves = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (int k = 0; std::chrono::steady_clock::now() < until; ++k)
    {
        testhost::StateStore store;
        ASSERT_EQ(testhost::saveState(*state, plugin.handle, store), LV2_STATE_SUCCESS);
        const std::optional<Mini::PanelSetting> s = testhost::settingIn(store, urids);
        ASSERT_TRUE(s.has_value());
        EXPECT_TRUE(isOneOfThem(s->look, s->zoom)) << s->look << " " << s->zoom;
        ++saves;
        testhost::restoreState(*state, plugin.handle, testhost::storeOf(restored[k % 2], urids));
    }
    playing.store(false);
    audio.join();
    EXPECT_GT(saves, 10);
}

} // namespace
