// The LV2 plug-in during playback: run() on an audio thread takes the UI's look and size messages
// while another of the host's threads saves and restores the state, as Ardour and jalv save and
// load presets during playback. Under ThreadSanitizer (the linux-tsan preset) this must report no
// race, and in every build each save holds a look and a size that some message or restore set.
#include "support/Lv2Plugin.h"

#include <lv2/state/state.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using lv2editor::Setting;

// What the two threads set: the audio thread's messages, the host thread's restores.
const Setting fromUi[] = {{Mini::Silver, 0.5}, {Mini::Vintage, 1.25}};
const Setting restored[] = {{Mini::Original, 3.0}, {Mini::Silver, 4.0}};

bool isOneOfThem(std::int32_t look, double zoom)
{
    for (const Setting* list : {fromUi, restored})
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

    struct Saved
    {
        const lv2editor::Urids& u;
        std::int32_t look = -1;
        double zoom = 0.0;
    };
    int saves = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (int k = 0; std::chrono::steady_clock::now() < until; ++k)
    {
        Saved s{urids};
        ASSERT_EQ(state->save(
                      plugin.handle,
                      [](LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size, std::uint32_t,
                         std::uint32_t) {
                          auto& into = *static_cast<Saved*>(h);
                          std::memcpy(key == into.u.look ? static_cast<void*>(&into.look) : &into.zoom, value, size);
                          return LV2_STATE_SUCCESS;
                      },
                      &s, 0, nullptr),
                  LV2_STATE_SUCCESS);
        EXPECT_TRUE(isOneOfThem(s.look, s.zoom)) << s.look << " " << s.zoom;
        ++saves;

        const Setting& next = restored[k % 2];
        struct Restore
        {
            const lv2editor::Urids& u;
            const Setting& s;
        } from{urids, next};
        state->restore(
            plugin.handle,
            [](LV2_State_Handle h, std::uint32_t key, std::size_t* size, std::uint32_t* type,
               std::uint32_t* flags) -> const void* {
                const auto& r = *static_cast<Restore*>(h);
                *flags = LV2_STATE_IS_POD;
                *size = key == r.u.look ? sizeof r.s.look : sizeof r.s.zoom;
                *type = key == r.u.look ? r.u.atomInt : r.u.atomDouble;
                return key == r.u.look ? static_cast<const void*>(&r.s.look) : &r.s.zoom;
            },
            &from, 0, nullptr);
    }
    playing.store(false);
    audio.join();
    EXPECT_GT(saves, 10);
}

} // namespace
