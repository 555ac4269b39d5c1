// The LV2 panel in a real LV2 host: jalv.gtk3, which embeds the UI through suil, on a dummy JACK
// server of the test's own, on the test's display. The panel opens at its size and shows what the
// VST 3 editor shows at the same setting; a drag and preset keys reach the plug-in through jalv.
// jalv prints only the plug-in's output ports (--print-controls), so the plug-in's meter tells:
// in Manual mode it shows where Centre holds the cutoff, and with the LFO it moves. jalv's dump
// of the messages between the plug-in and its UI (-d) shows what a look key and a storm of
// resizes send.
#include "editor/Presets.h"
#include "hosting/X11Host.h"
#include "lv2/Ports.h"
#include "skin/Layout.h"
#include "skin/PanelPicture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A program started with its output in a log file, stopped when this goes.
class Process
{
public:
    Process(const std::vector<std::string>& command, const fs::path& log)
    {
        std::vector<char*> argv;
        for (const std::string& a : command)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool started() const { return pid > 0; }
    pid_t id() const { return pid; }
    bool running() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

private:
    pid_t pid = -1;
};

std::string contents(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the plug-in's UI shows for the ports at their defaults with Mode at Manual: the port values
// as the UI reads them.
ParamValues manualSetting()
{
    ParamValues values{};
    for (std::uint32_t id = 0; id < paramCount; ++id)
    {
        const float plain = id == Mini::Mode ? 0.0f : lv2port::plain(id, Mini::specs[id].defaultValue);
        values[id] = Mini::cleaned(id, lv2port::normalized(id, plain));
    }
    return values;
}

class JalvPanel : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        work = fs::path(KALMORO_TEST_WORK) / "jalv-panel";
        fs::remove_all(work);
        fs::create_directories(work / "lv2");
        fs::create_directory_symlink(KALMORO_LV2_BUNDLE, work / "lv2" / "Kalmoro.lv2");
        const std::string server = "kalmoro-panel-" + std::to_string(getpid());
        setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        setenv("LV2_PATH", (work / "lv2").string().append(":/usr/lib/lv2").c_str(), 1);
        jackd = new Process({"jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", "48000", "-p", "256"},
                            work / "jackd.log");
        Process wait({"jack_wait", "--wait", "--timeout", "10"}, work / "jack_wait.log");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        jalv = new Process({"stdbuf", "-oL", "jalv.gtk3", "-d", "--print-controls", "-c", "mode=0", lv2port::stereoUri},
                           work / "jalv.log");
    }
    static void TearDownTestSuite()
    {
        delete jalv;
        delete jackd;
    }

    // The panel's window: the 900 x 560 window that jalv's window holds, found as jalv shows it.
    xcb_window_t panel()
    {
        for (int attempt = 0; attempt < 150; ++attempt)
        {
            if (const xcb_window_t found = find(rootWindow()))
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }

    // The window of the host's that holds `window`, just below the root.
    xcb_window_t topLevelOf(xcb_window_t window)
    {
        for (;;)
        {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(host.connection(), xcb_query_tree(host.connection(), window), nullptr);
            const bool known = tree != nullptr;
            const xcb_window_t parent = known ? tree->parent : 0, root = known ? tree->root : 0;
            std::free(tree);
            if (!known || parent == root)
                return window;
            window = parent;
        }
    }

    // The window's top left corner on the screen.
    std::pair<int, int> placeOf(xcb_window_t window)
    {
        xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
            host.connection(), xcb_translate_coordinates(host.connection(), window, rootWindow(), 0, 0), nullptr);
        const std::pair<int, int> place{r ? r->dst_x : 0, r ? r->dst_y : 0};
        std::free(r);
        return place;
    }

    // Real pointer input at panel pixels of the window.
    void press(xcb_window_t window, int x, int y)
    {
        const auto [left, top] = placeOf(window);
        host.pointerTo(left + x, top + y);
        settle();
        host.button(1, true);
        settle();
    }
    void moveTo(xcb_window_t window, int x, int y)
    {
        const auto [left, top] = placeOf(window);
        host.pointerTo(left + x, top + y);
        settle();
    }
    void release()
    {
        host.button(1, false);
        settle();
    }
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

    // How often jalv's log holds `text`.
    static int occurrences(const std::string& text)
    {
        const std::string log = contents(work / "jalv.log");
        int n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++n;
        return n;
    }

    // The CPU time jalv's process takes over a second, as a share of one core.
    static double cpuShare()
    {
        auto ticks = [] {
            std::istringstream stat(contents("/proc/" + std::to_string(jalv->id()) + "/stat"));
            std::string field;
            // After the command's name in parentheses: state, then ten fields to utime and stime.
            std::getline(stat, field, ')');
            long user = 0, system = 0;
            for (int k = 0; k < 12 && stat >> field; ++k)
                if (k == 11)
                    user = std::stol(field);
            stat >> system;
            return user + system;
        };
        const long before = ticks();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return static_cast<double>(ticks() - before) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    xcb_window_t parentOf(xcb_window_t window)
    {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(host.connection(), xcb_query_tree(host.connection(), window), nullptr);
        const xcb_window_t parent = tree ? tree->parent : 0;
        std::free(tree);
        return parent;
    }

    // The meter values jalv printed since the last call.
    static std::vector<double> meterReports()
    {
        const std::string log = contents(work / "jalv.log");
        static std::size_t seen = 0;
        const std::regex line("meter = ([-0-9.]+)");
        std::vector<double> values;
        for (auto m =
                 std::sregex_iterator(log.begin() + static_cast<long>(std::min(seen, log.size())), log.end(), line);
             m != std::sregex_iterator(); ++m)
            values.push_back(std::stod((*m)[1]));
        seen = log.size();
        return values;
    }

    x11host::Host host;

    static fs::path work;
    static Process* jackd;
    static Process* jalv;

private:
    xcb_window_t rootWindow() { return xcb_setup_roots_iterator(xcb_get_setup(host.connection())).data->root; }

    xcb_window_t find(xcb_window_t window)
    {
        for (xcb_window_t child : host.children(window))
        {
            if (const xcb_window_t deeper = find(child))
                return deeper;
            xcb_get_geometry_reply_t* g =
                xcb_get_geometry_reply(host.connection(), xcb_get_geometry(host.connection(), child), nullptr);
            const bool panelSized = g && g->width == 900 && g->height == 560;
            std::free(g);
            if (panelSized && host.children(child).empty())
                return child;
        }
        return 0;
    }
};
fs::path JalvPanel::work;
Process* JalvPanel::jackd = nullptr;
Process* JalvPanel::jalv = nullptr;

TEST_F(JalvPanel, opensAt900x560AndShowsWhatTheVst3EditorShows)
{
    ASSERT_TRUE(jackd->started() && jalv->started());
    const xcb_window_t window = panel();
    ASSERT_NE(window, 0u) << "no panel in jalv's window; jalv says: " << contents(work / "jalv.log");
    settle();
    const x11host::Pixels shown = host.capture(window);
    ASSERT_EQ(shown.width, 900);
    ASSERT_EQ(shown.height, 560);

    // In Manual mode the cutoff rests on the Centre frequency, which the meter shows.
    const ParamValues values = manualSetting();
    Hardware::Skin skin;
    PanelPicture picture;
    picture.paint(skin, Mini::Original, values, values[Mini::Centre], Mini::presetKeys(values));
    int differing = 0;
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 900; ++x)
            differing += (shown.at(x, y) & 0xFFFFFFu) != picture.rgb(x, y);
    EXPECT_EQ(differing, 0) << "pixels unlike the VST 3 editor's";
    if (differing)
        x11host::savePng(shown, (work / "jalv-panel.png").string());
    // jalv's whole window, the panel in it, as a user sees it (the guide's picture).
    x11host::savePng(host.capture(topLevelOf(window)), (work / "jalv-window.png").string());
}

TEST_F(JalvPanel, aDragOnAKnobChangesThatControlInJalv)
{
    const xcb_window_t window = panel();
    ASSERT_NE(window, 0u);
    meterReports();
    // Centre up by 10 pixels: 0.06 of its scale, from 0.5; the cutoff follows in Manual mode.
    const int x = Hardware::Layout::columnLeft(Mini::Centre) + Hardware::Layout::controlOffsetX;
    press(window, x, Hardware::Layout::knobCentreY);
    moveTo(window, x, Hardware::Layout::knobCentreY - 10);
    release();
    const std::vector<double> meter = meterReports();
    ASSERT_FALSE(meter.empty()) << "the meter did not move: " << contents(work / "jalv.log");
    EXPECT_NEAR(meter.back(), 0.56, 2e-6);
}

TEST_F(JalvPanel, presetKeysSetThePresetsValues)
{
    const xcb_window_t window = panel();
    ASSERT_NE(window, 0u);
    auto pressKey = [&](int preset) {
        press(window, Hardware::Layout::presetKeyLeft(preset) + Hardware::Layout::presetKeyWidth / 2,
              Hardware::Layout::presetTop + Hardware::Layout::keyHeight / 2);
        release();
    };
    // PEDAL: Manual mode at the default Centre, where the drag before moved it from.
    meterReports();
    pressKey(1);
    const std::vector<double> pedal = meterReports();
    ASSERT_FALSE(pedal.empty());
    EXPECT_NEAR(pedal.back(), Mini::specs[Mini::Centre].defaultValue, 2e-6);
    // FAST: the LFO at x10 sweeps the cutoff, several times a second.
    pressKey(2);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::vector<double> fast = meterReports();
    EXPECT_GT(fast.size(), 5u) << "the meter holds still: the LFO does not run";
}

// A look key: the plug-in hears it once, and tells jalv that the project changed.
TEST_F(JalvPanel, aLookKeyTellsThePlugInOnceAndTheHostThatTheProjectChanged)
{
    const xcb_window_t window = panel();
    ASSERT_NE(window, 0u);
    const int sent = occurrences("## UI => Plugin"), changed = occurrences("StateChanged");
    press(window, Hardware::Layout::selectorKeyLeft(Mini::Vintage) + 40, Hardware::Layout::selectorTop + 14);
    release();
    settle();
    EXPECT_EQ(occurrences("## UI => Plugin") - sent, 1) << contents(work / "jalv.log");
    EXPECT_EQ(occurrences("StateChanged") - changed, 1);
}

// Resizes as a quick drag on the window's corner makes them, jumping both ways, some 20 ms apart
// and some at once: the panel settles at the last size, filling its parent, jalv goes back to
// idle, and the plug-in hears only a handful of sizes.
TEST_F(JalvPanel, aStormOfResizesSettlesAndLeavesJalvIdle)
{
    const xcb_window_t window = panel();
    ASSERT_NE(window, 0u);
    const xcb_window_t top = topLevelOf(window);
    const int sent = occurrences("## UI => Plugin");
    const std::pair<int, int> sizes[] = {{1125, 725}, {950, 620}, {1000, 650}, {1200, 770}, {900, 585}};
    for (int round = 0; round < 4; ++round)
        for (const auto& [w, h] : sizes)
        {
            const std::uint32_t size[] = {static_cast<std::uint32_t>(w + 10 * round),
                                          static_cast<std::uint32_t>(h + 10 * round)};
            xcb_configure_window(host.connection(), top, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
            xcb_flush(host.connection());
            if (round % 2 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double share = cpuShare();
    RecordProperty("jalvCpuAfterStorm", std::to_string(share));
    EXPECT_LT(share, 0.1) << "jalv still busy";
    EXPECT_EQ(host.size(window), host.size(parentOf(window))) << "the panel does not fill its parent";
    const int messages = occurrences("## UI => Plugin") - sent;
    RecordProperty("uiToPluginMessages", messages);
    EXPECT_LE(messages, 5);
    std::cout << "after the storm: jalv at " << 100 * share << " % of a core, " << messages
              << " messages to the plug-in, the panel " << host.size(window).first << " x " << host.size(window).second
              << "\n";
}

} // namespace
