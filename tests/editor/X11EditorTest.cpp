// The Linux editor as a Linux host runs it: embedded in an X11 window of the host's, served by the
// host's run loop, moved by real pointer input (XTest). What reaches the host, what the window
// shows, when it repaints, and what it leaves behind.
#include "ControlPoints.h"
#include "HostileCalls.h"
#include "MenuHost.h"
#include "RecordingHost.h"
#include "ResizeCases.h"
#include "hosting/X11Host.h"
#include "support/ProcessorStandIn.h"

#include "controller/Controller.h"
#include "editor/MiniEditor.h"
#include "editor/PanelWindow.h"
#include "editor/Presets.h"
#include "skin/Layout.h"
#include "skin/PanelPicture.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <utility>

namespace edtest {
namespace {

using Steinberg::kPlatformTypeX11EmbedWindowID;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;

constexpr int hostLeft = 30, hostTop = 40; // the first host window's place on the screen
constexpr int tick = 100;                  // the editor's repaint period, ms

// Reference pixels of the three backgrounds at (320, 5): rim row, no control above it.
constexpr std::uint32_t backgroundAt320x5[] = {0xFF27353B, 0xFF3F4536, 0xFFD4DDE2};

int openDescriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd"))
    {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

void* asParent(xcb_window_t w) { return reinterpret_cast<void*>(std::uintptr_t{w}); }

// What an editor could leave behind: windows in the host's, run-loop registrations, X connections.
struct Footprint
{
    std::size_t children = 0;
    int handlers = 0, timers = 0, descriptors = 0;
    bool operator==(const Footprint& o) const
    {
        return children == o.children && handlers == o.handlers && timers == o.timers && descriptors == o.descriptors;
    }
};
std::ostream& operator<<(std::ostream& os, const Footprint& f)
{
    return os << "{child windows " << f.children << ", event handlers " << f.handlers << ", timers " << f.timers
              << ", descriptors " << f.descriptors << "}";
}

class X11Editor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.connected()) << "no X display";
        controller = new Controller;
        ASSERT_EQ(controller->initialize(nullptr), kResultOk);
        controller->setComponentHandler(&edits);
        parent = host.openWindow(hostLeft, hostTop, 900, 560);
        before = footprint();
    }

    void TearDown() override
    {
        if (controller)
        {
            controller->terminate();
            controller->release();
        }
        EXPECT_EQ(footprint(), before) << "an editor left something behind";
        host.destroyWindow(parent);
    }

    Footprint footprint()
    {
        return {host.children(parent).size(), host.eventHandlers(), host.timers(), openDescriptors()};
    }

    MiniEditor* createEditor()
    {
        Steinberg::IPlugView* v = controller->createView("editor");
        EXPECT_NE(v, nullptr);
        v->setFrame(&host);
        return static_cast<MiniEditor*>(v);
    }

    // A new view attached to `window`, as a host opens the editor, and painted.
    MiniEditor* openEditor(xcb_window_t window)
    {
        MiniEditor* editor = createEditor();
        EXPECT_EQ(editor->attached(asParent(window), kPlatformTypeX11EmbedWindowID), kResultTrue);
        host.run(tick + 50);
        return editor;
    }

    void close(MiniEditor* editor)
    {
        EXPECT_EQ(editor->removed(), kResultOk);
        editor->release();
    }

    x11host::Pixels shown(const MiniEditor* editor)
    {
        return host.capture(static_cast<xcb_window_t>(editor->platformWindow()));
    }

    // A gesture in panel coordinates of the first host window, then time for the editor to see it.
    void pressAt(int x, int y)
    {
        host.pointerTo(hostLeft + x, hostTop + y);
        host.button(1, true);
    }
    void moveTo(int x, int y) { host.pointerTo(hostLeft + x, hostTop + y); }
    void releaseButton() { host.button(1, false); }
    void rightClickAt(int x, int y)
    {
        host.pointerTo(hostLeft + x, hostTop + y);
        host.button(3, true);
        settle(); // the editor sees the press while the button is down
        host.button(3, false);
        settle();
    }
    void settle() { host.run(30); }

    std::vector<Event> take() { return std::exchange(edits.events, {}); }

    x11host::Host host;
    RecordingHost edits;
    MenuHost menus; // a handler with menus, for the tests that set it
    Controller* controller = nullptr;
    xcb_window_t parent = 0;
    Footprint before;
};

TEST_F(X11Editor, everyViewCallOfAHostileHostGetsAResult)
{
    const xcb_window_t missing = xcb_generate_id(host.connection()); // no window has this ID
    MiniEditor* editor = createEditor();
    for (const HostileCall& c :
         hostileCalls({asParent(parent), asParent(missing), kPlatformTypeX11EmbedWindowID, "HWND"}))
    {
        EXPECT_EQ(c.call(*editor), c.expected) << c.what;
        EXPECT_EQ(editor->platformWindow(), 0u) << c.what;
        EXPECT_EQ(footprint(), before) << c.what;
    }
    editor->setFrame(&host);
    ASSERT_EQ(editor->attached(asParent(parent), kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(editor->attached(asParent(parent), kPlatformTypeX11EmbedWindowID), kResultFalse) << "attached twice";
    EXPECT_EQ(host.children(parent).size(), 1u);
    close(editor);
}

TEST_F(X11Editor, withoutARunLoopTheViewStaysUnattached)
{
    struct Case
    {
        const char* what;
        void (*setUp)(x11host::Host&, Steinberg::IPlugView&);
    } cases[] = {
        {"no frame", [](x11host::Host&, Steinberg::IPlugView& v) { v.setFrame(nullptr); }},
        {"a frame without a run loop", [](x11host::Host& h, Steinberg::IPlugView&) { h.offerRunLoop = false; }},
        {"a run loop that refuses", [](x11host::Host& h, Steinberg::IPlugView&) { h.refuseRegistrations = true; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MiniEditor* editor = createEditor();
        c.setUp(host, *editor);
        EXPECT_EQ(editor->attached(asParent(parent), kPlatformTypeX11EmbedWindowID), kResultFalse);
        EXPECT_EQ(editor->platformWindow(), 0u);
        EXPECT_EQ(footprint(), before);
        editor->release();
        host.offerRunLoop = true;
        host.refuseRegistrations = false;
    }
}

TEST_F(X11Editor, showsThePanelInEachLook)
{
    MiniEditor* editor = openEditor(parent);
    ASSERT_EQ(host.children(parent).size(), 1u);
    for (int look : {Mini::Vintage, Mini::Silver, Mini::Original})
    {
        controller->panel.look = look; // as setState would
        host.run(2 * tick);
        const x11host::Pixels pixels = shown(editor);
        ASSERT_FALSE(pixels.argb.empty());
        EXPECT_EQ(pixels.at(320, 5), backgroundAt320x5[look]) << "look " << look;
    }
    EXPECT_TRUE(take().empty()) << "repaints send nothing to the host";
    close(editor);
}

TEST_F(X11Editor, mouseGesturesReachTheHostAsEdits)
{
    MiniEditor* editor = openEditor(parent);
    struct Case
    {
        const char* what;
        std::function<void()> gesture;
        std::vector<Event> edits;
    } cases[] = {
        {"drag up 10 px",
         [&] {
             controller->setParamNormalized(Mini::Depth, 0.4);
             pressAt(300, 250);
             settle();
             moveTo(300, 240);
             settle();
             releaseButton();
         },
         {begin(Mini::Depth), perform(Mini::Depth, 0.46), end(Mini::Depth)}},
        {"fine drag with Shift",
         [&] {
             controller->setParamNormalized(Mini::Depth, 0.4);
             pressAt(300, 250);
             host.shift(true);
             settle();
             moveTo(300, 240);
             settle();
             releaseButton();
             host.shift(false);
         },
         {begin(Mini::Depth), perform(Mini::Depth, 0.405), end(Mini::Depth)}},
        {"drag held above the window",
         [&] {
             controller->setParamNormalized(Mini::Depth, 0.4);
             pressAt(300, 250);
             settle();
             moveTo(300, -20);
             settle();
             releaseButton();
         },
         {begin(Mini::Depth), perform(Mini::Depth, 1), end(Mini::Depth)}},
        {"wheel away",
         [&] {
             controller->setParamNormalized(Mini::Rate, 0.62);
             moveTo(90, 280);
             host.button(4, true);
             host.button(4, false);
         },
         bracket(Mini::Rate, 0.645)},
        {"wheel towards",
         [&] {
             controller->setParamNormalized(Mini::Rate, 0.62);
             moveTo(90, 280);
             host.button(5, true);
             host.button(5, false);
         },
         bracket(Mini::Rate, 0.595)},
        {"double click resets",
         [&] {
             controller->setParamNormalized(Mini::Resonance, 0.8);
             pressAt(556, 280);
             releaseButton();
             pressAt(556, 280);
             releaseButton();
         },
         {begin(Mini::Resonance), end(Mini::Resonance), begin(Mini::Resonance), perform(Mini::Resonance, 0.27),
          end(Mini::Resonance)}},
        {"switch key",
         [&] {
             controller->setParamNormalized(Mini::Mode, 1);
             pressAt(100, 410);
             releaseButton();
         },
         bracket(Mini::Mode, 0)},
        {"rocker",
         [&] {
             controller->setParamNormalized(Mini::Bypass, 0);
             pressAt(750, 410);
             releaseButton();
         },
         bracket(Mini::Bypass, 1)},
        {"look selector",
         [&] {
             pressAt(780, 60);
             releaseButton();
         },
         {dirty()}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        host.run(600); // no double click with the case before
        take();
        c.gesture();
        settle();
        EXPECT_EQ(take(), c.edits);
    }
    EXPECT_EQ(controller->panel.look, Mini::Silver);
    close(editor);
}

// The controller as a host that makes messages wires it, to a stand-in for its processor.
class X11EditorWired : public X11Editor
{
protected:
    void SetUp() override
    {
        X11Editor::SetUp();
        controller->terminate();
        ASSERT_EQ(controller->initialize(&hostApp), kResultOk);
        controller->setComponentHandler(&edits);
        Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> point(
            static_cast<Steinberg::Vst::IEditController*>(controller));
        ASSERT_EQ(point->connect(&processor), kResultOk);
    }

    Steinberg::Vst::HostApplication hostApp; // outlives the controller's use of it, in TearDown
    testhost::ProcessorStandIn processor;
};

// Each step of a drag is one edit for the host and one message for the processor, with the same
// value: the one that keeps the saved state up to date while the processor does not process.
TEST_F(X11EditorWired, eachStepOfADragTellsTheProcessorOnce)
{
    MiniEditor* editor = openEditor(parent);
    controller->setParamNormalized(Mini::Depth, 0.4);
    processor.received.clear();
    take();
    pressAt(300, 250);
    settle();
    for (int y : {245, 240, 230})
    {
        moveTo(300, y);
        settle();
    }
    releaseButton();
    settle();

    std::vector<std::pair<Steinberg::Vst::ParamID, double>> performed, told;
    for (const Event& e : take())
        if (e.kind == Event::Perform)
            performed.emplace_back(e.id, e.value);
    for (const ParamEdit& m : processor.received)
        told.emplace_back(m.id, m.value);
    EXPECT_EQ(performed.size(), 3u);
    EXPECT_EQ(told, performed);
    EXPECT_EQ(processor.malformed, 0);
    close(editor);
}

// Real button 3 input over each control at content scales 1 and 2: the host is asked for that
// control's menu with the view, the menu pops up at the release in view pixels and is released.
// Over the background nothing. The menu shows itself after the release, when the press's implicit
// grab is over, so the host can grab the pointer for it.
TEST_F(X11Editor, rightClickOpensTheHostsMenuForTheControl)
{
    controller->setComponentHandler(&menus);
    xcb_grab_pointer_reply_t grabbed{};
    menus.menu.onPopup = [&] {
        xcb_connection_t* c = host.connection();
        if (xcb_grab_pointer_reply_t* r =
                xcb_grab_pointer_reply(c,
                                       xcb_grab_pointer(c, 0, parent, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                        XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                       nullptr))
        {
            grabbed = *r;
            std::free(r);
        }
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    };
    const xcb_window_t large = host.openWindow(hostLeft, hostTop, 1800, 1120);
    MiniEditor* editor = openEditor(large);
    const Steinberg::IPlugView* view = editor;
    for (int scale : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << "content scale " << scale);
        ASSERT_EQ(setContentScale(*editor, static_cast<float>(scale)), kResultTrue);
        host.run(tick + 50);
        for (const ControlPoint& p : controlPoints)
        {
            grabbed.status = XCB_GRAB_STATUS_FROZEN;
            rightClickAt(scale * p.x, scale * p.y);
            EXPECT_EQ(std::exchange(menus.menus, {}), menuAt(view, p.id, scale * p.x, scale * p.y));
            EXPECT_EQ(menus.menu.references, 1) << "the view released the menu";
            EXPECT_EQ(grabbed.status, XCB_GRAB_STATUS_SUCCESS) << "the host could grab the pointer for its menu";
        }
        for (const PanelPoint& p : backgroundPoints)
        {
            rightClickAt(scale * p.x, scale * p.y);
            EXPECT_TRUE(menus.menus.empty()) << p.what;
        }
    }
    EXPECT_TRUE(menus.events.empty()) << "no edits";
    close(editor);
    host.destroyWindow(large);
}

// The implicit grab brings the release to the editor wherever the pointer went in between: back
// on the control the menu opens, let go outside the window it does not.
TEST_F(X11Editor, rightButtonHeldOutsideTheWindow)
{
    controller->setComponentHandler(&menus);
    const xcb_window_t elsewhere = host.openWindow(hostLeft + 1000, hostTop, 200, 200);
    MiniEditor* editor = openEditor(parent);
    host.run(tick);
    const auto heldThrough = [&](bool backOnTheControl) {
        moveTo(90, 280);
        host.button(3, true);
        settle();
        moveTo(1100, 100); // over the other window
        settle();
        if (backOnTheControl)
            moveTo(92, 282);
        host.button(3, false);
        settle();
    };
    heldThrough(true);
    EXPECT_EQ(std::exchange(menus.menus, {}), menuAt(editor, Mini::Rate, 92, 282));
    heldThrough(false);
    EXPECT_TRUE(menus.menus.empty());
    close(editor);
    host.destroyWindow(elsewhere);
}

// A host that offers no IComponentHandler3, and one that gives no menu: nothing happens, no fault.
TEST_F(X11Editor, rightClickWithoutAHostMenu)
{
    MiniEditor* editor = openEditor(parent);
    rightClickAt(90, 280); // the fixture's handler has no IComponentHandler3
    menus.giveMenu = false;
    controller->setComponentHandler(&menus);
    rightClickAt(90, 280);
    EXPECT_EQ(menus.menus, (std::vector<MenuEvent>{{editor, Mini::Rate, 0, 0}}));
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(menus.events.empty());
    close(editor);
}

// Button 3 goes down and up during a left drag: the drag goes on and ends with the left button,
// and no menu opens.
TEST_F(X11Editor, rightClickDuringADragLeavesTheDragAlone)
{
    controller->setComponentHandler(&menus);
    MiniEditor* editor = openEditor(parent);
    controller->setParamNormalized(Mini::Depth, 0.4);
    pressAt(300, 250);
    settle();
    moveTo(300, 240);
    settle();
    host.button(3, true);
    host.button(3, false);
    settle();
    moveTo(300, 230);
    settle();
    releaseButton();
    settle();
    EXPECT_EQ(menus.events, (std::vector<Event>{begin(Mini::Depth), perform(Mini::Depth, 0.46),
                                                perform(Mini::Depth, 0.52), end(Mini::Depth)}));
    EXPECT_TRUE(menus.menus.empty());
    close(editor);
}

// IParameterFinder, as a host asks the view for it: the control under a view pixel at content
// scales 1 and 2, none over the background and outside the view; the answer holds a reference.
TEST_F(X11Editor, parameterFinderFindsTheControlUnderAPoint)
{
    using Steinberg::Vst::IParameterFinder;
    MiniEditor* editor = createEditor();
    IParameterFinder* finder = nullptr;
    const Steinberg::uint32 references = editor->addRef() - 1;
    editor->release();
    ASSERT_EQ(editor->queryInterface(IParameterFinder::iid, reinterpret_cast<void**>(&finder)), kResultOk);
    ASSERT_EQ(finder, static_cast<IParameterFinder*>(editor));
    EXPECT_EQ(finder->release(), references) << "queryInterface counted one reference";
    for (int scale : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << "content scale " << scale);
        ASSERT_EQ(setContentScale(*editor, static_cast<float>(scale)), kResultTrue);
        for (const ControlPoint& p : controlPoints)
        {
            Steinberg::Vst::ParamID found = Steinberg::Vst::kNoParamId;
            EXPECT_EQ(finder->findParameter(scale * p.x, scale * p.y, found), kResultTrue);
            EXPECT_EQ(found, p.id);
        }
        struct Point
        {
            int x, y;
            const char* what;
        } nowhere[] = {{-1, 280, "left of the view"},
                       {scale * 900, 280, "right of it"},
                       {90, scale * 560, "below"},
                       {scale * 150, scale * 280, "between two columns"},
                       {scale * 700, scale * 60, "a look key"}};
        for (const Point& p : nowhere)
        {
            Steinberg::Vst::ParamID found = Steinberg::Vst::kNoParamId;
            EXPECT_EQ(finder->findParameter(p.x, p.y, found), kResultFalse) << p.what;
        }
    }
    editor->release();
}

// Not attached, a content scale changes only the size the view reports: no window, no request.
TEST_F(X11Editor, contentScaleBeforeAttachingSetsTheSize)
{
    MiniEditor* editor = createEditor();
    struct Case
    {
        float factor;
        int width, height;
    } cases[] = {
        {1.25f, 1125, 700}, {1.5f, 1350, 840}, {1.75f, 1575, 980}, {3, 2700, 1680}, {4, 3600, 2240}, {1, 900, 560},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(setContentScale(*editor, c.factor), kResultTrue) << c.factor;
        Steinberg::ViewRect size;
        ASSERT_EQ(editor->getSize(&size), kResultTrue);
        EXPECT_EQ(size.getWidth(), c.width) << c.factor;
        EXPECT_EQ(size.getHeight(), c.height) << c.factor;
    }
    EXPECT_TRUE(host.resizeRequests.empty());
    EXPECT_EQ(editor->platformWindow(), 0u);
    editor->release();
}

// At 2 the attached window doubles at once, the host is asked to follow, the panel is drawn at
// device resolution, and the mouse rules hold in panel pixels: drag distances and the distance
// between the presses of a double click.
TEST_F(X11Editor, contentScaleWhileAttached)
{
    const xcb_window_t large = host.openWindow(hostLeft, hostTop, 1800, 1120);
    MiniEditor* editor = openEditor(large);
    ASSERT_EQ(setContentScale(*editor, 2), kResultTrue);
    host.run(tick + 50);
    ASSERT_EQ(host.resizeRequests.size(), 1u);
    EXPECT_EQ(host.resizeRequests[0].getWidth(), 1800);
    EXPECT_EQ(host.resizeRequests[0].getHeight(), 1120);
    Steinberg::ViewRect size;
    editor->getSize(&size);
    EXPECT_EQ(size.getWidth(), 1800);

    const x11host::Pixels pixels = shown(editor);
    ASSERT_EQ(pixels.width, 1800);
    ASSERT_EQ(pixels.height, 1120);
    for (int y : {10, 11})
        for (int x : {640, 641})
            EXPECT_EQ(pixels.at(x, y), backgroundAt320x5[Mini::Original]) << "device " << x << ", " << y;

    struct Case
    {
        const char* what;
        std::function<void()> gesture;
        std::vector<Event> edits;
    } cases[] = {
        {"drag up 20 device pixels, as 10 panel pixels would",
         [&] {
             controller->setParamNormalized(Mini::Depth, 0.4);
             pressAt(600, 500);
             settle();
             moveTo(600, 480);
             settle();
             releaseButton();
         },
         {begin(Mini::Depth), perform(Mini::Depth, 0.46), end(Mini::Depth)}},
        {"double click, the second press 4 and 3 device pixels away: 2 panel pixels",
         [&] {
             controller->setParamNormalized(Mini::Resonance, 0.8);
             pressAt(1112, 560);
             releaseButton();
             pressAt(1116, 563);
             releaseButton();
         },
         {begin(Mini::Resonance), end(Mini::Resonance), begin(Mini::Resonance), perform(Mini::Resonance, 0.27),
          end(Mini::Resonance)}},
        {"the rocker at panel (750, 410)",
         [&] {
             pressAt(1500, 820);
             releaseButton();
         },
         bracket(Mini::Bypass, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        host.run(600); // no double click with the case before
        take();
        c.gesture();
        settle();
        EXPECT_EQ(take(), c.edits);
    }

    EXPECT_EQ(setContentScale(*editor, 2), kResultTrue);
    EXPECT_EQ(host.resizeRequests.size(), 1u) << "the same factor again changes nothing";
    close(editor);
    host.destroyWindow(large);
}

// How many of the window's pixels differ from the panel picture at `scale` with the controller's
// values, inside the panel's part of the window.
int differencesFromPicture(const x11host::Pixels& shownPixels, Hardware::DeviceScale scale, Controller& controller)
{
    ParamValues values{};
    for (int id = 0; id < paramCount; ++id)
        values[id] = controller.getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id));
    Hardware::Skin skin;
    PanelPicture picture(scale);
    picture.paint(skin, controller.panel.look, values, controller.getParamNormalized(Mini::ControlMeter),
                  Mini::presetKeys(values));
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            differing += (shownPixels.at(x, y) & 0xFFFFFFu) != picture.rgb(x, y) ? 1 : 0;
    return differing;
}

// The user drags the corner of the host's window: the host asks what size the view would take,
// resizes its window to it and tells the view with onSize. The panel follows at that size,
// keeps its shape, and remembers the size for the next view and the project.
TEST_F(X11Editor, resizedByTheUser)
{
    const xcb_window_t large = host.openWindow(hostLeft, hostTop, 1800, 1120);
    MiniEditor* editor = openEditor(large);
    EXPECT_EQ(editor->canResize(), kResultTrue);

    for (const resize::Case& c : resize::cases)
    {
        SCOPED_TRACE(c.askedWidth);
        ASSERT_NO_FATAL_FAILURE(resize::askAndGive(*editor, c));
        host.run(tick + 50);
        Steinberg::ViewRect size;
        editor->getSize(&size);
        EXPECT_EQ(size.getWidth(), c.width);
        const x11host::Pixels pixels = shown(editor);
        ASSERT_EQ(pixels.width, c.width);
        ASSERT_EQ(pixels.height, c.height);
        EXPECT_EQ(differencesFromPicture(pixels, Hardware::DeviceScale(c.width / 900.0), *controller), 0);
    }
    EXPECT_TRUE(host.resizeRequests.empty()) << "the view never asks back from onSize";
    ASSERT_NO_FATAL_FAILURE(resize::minimiseKeepsTheZoom(*editor, *controller));
    EXPECT_EQ(shown(editor).width, 1800);

    // A zoom of 1.5: the mouse rules hold in panel pixels.
    Steinberg::ViewRect zoomed(0, 0, 1350, 840);
    ASSERT_EQ(editor->onSize(&zoomed), kResultTrue);
    host.run(tick + 50);
    take();
    pressAt(1125, 615); // the rocker at panel (750, 410)
    releaseButton();
    settle();
    EXPECT_EQ(take(), bracket(Mini::Bypass, 1));
    controller->setParamNormalized(Mini::Depth, 0.4);
    pressAt(450, 375); // Depth's column at panel (300, 250)
    settle();
    moveTo(450, 360); // 15 device pixels up: 10 panel pixels
    settle();
    releaseButton();
    settle();
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), perform(Mini::Depth, 0.46), end(Mini::Depth)}));

    // A host that gives an area of another shape: the panel at its top left, the rest the
    // surround colour, nothing left of what was there before.
    Steinberg::ViewRect odd(0, 0, resize::oddWidth, resize::oddHeight);
    ASSERT_EQ(editor->onSize(&odd), kResultTrue);
    host.run(2 * tick);
    const x11host::Pixels oddPixels = shown(editor);
    ASSERT_EQ(oddPixels.width, resize::oddWidth);
    ASSERT_EQ(oddPixels.height, resize::oddHeight);
    EXPECT_EQ(differencesFromPicture(oddPixels, Hardware::DeviceScale(760 / 560.0), *controller), 0);
    for (int x : {resize::oddPanelWidth + 1, 1400, resize::oddWidth - 1})
        EXPECT_EQ(oddPixels.at(x, 400) & 0xFFFFFFu, PanelWindow::surroundColor) << x;

    // A new view opens at the size the user chose; so does one of a controller given the state.
    close(editor);
    Steinberg::IPlugView* again = controller->createView("editor");
    resize::expectSize(*again, resize::oddPanelWidth, resize::oddHeight);
    again->release();
    resize::expectTheStateKeepsTheSize(*controller, resize::oddPanelWidth, resize::oddHeight);
    host.destroyWindow(large);
}

// Marks the window where the editor would draw, from the host's own connection.
void scribble(x11host::Host& host, xcb_window_t window, const Hardware::PixelRect& r)
{
    xcb_connection_t* x = host.connection();
    const xcb_gcontext_t gc = xcb_generate_id(x);
    const std::uint32_t magenta = 0xFF00FF;
    xcb_create_gc(x, gc, window, XCB_GC_FOREGROUND, &magenta);
    const xcb_rectangle_t box{static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                              static_cast<std::uint16_t>(r.width), static_cast<std::uint16_t>(r.height)};
    xcb_poly_fill_rectangle(x, window, gc, 1, &box);
    xcb_free_gc(x, gc);
    host.capture(window); // a round trip: drawn
}

TEST_F(X11Editor, repaintsNothingWhileIdleAndOnlyTheMeterWhenOnlyItMoves)
{
    MiniEditor* editor = openEditor(parent);
    const auto window = static_cast<xcb_window_t>(editor->platformWindow());
    const x11host::Pixels painted = shown(editor);
    const Hardware::PixelRect inMeter{600, 420, 10, 10}, elsewhere{300, 250, 10, 10};
    constexpr std::uint32_t mark = 0xFFFF00FF;
    scribble(host, window, inMeter);
    scribble(host, window, elsewhere);

    host.run(5 * tick);
    x11host::Pixels now = shown(editor);
    EXPECT_EQ(now.at(605, 425), mark) << "an idle tick repainted the meter";
    EXPECT_EQ(now.at(305, 255), mark) << "an idle tick repainted the panel";

    controller->setParamNormalized(Mini::ControlMeter, 0.9);
    host.run(2 * tick);
    const x11host::Pixels meterOnly = shown(editor);
    EXPECT_NE(meterOnly.at(605, 425), mark) << "the meter moved and was not repainted";
    EXPECT_EQ(meterOnly.at(305, 255), mark) << "only the meter moved, but more was repainted";

    // A whole frame at the same meter: the meter-only repaint must have drawn it exactly.
    controller->setParamNormalized(Mini::Depth, 0.41);
    host.run(2 * tick);
    controller->setParamNormalized(Mini::Depth, Mini::specs[Mini::Depth].defaultValue);
    host.run(2 * tick);
    const x11host::Pixels whole = shown(editor);
    EXPECT_EQ(whole.at(305, 255), painted.at(305, 255));
    int differing = 0;
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 900; ++x)
            if (!(x >= elsewhere.x && x < elsewhere.x + elsewhere.width && y >= elsewhere.y &&
                  y < elsewhere.y + elsewhere.height))
                differing += meterOnly.at(x, y) != whole.at(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    close(editor);
}

// A host change, then a partial expose before the next tick (a tooltip or a menu going away),
// then ticks: the window shows what a whole repaint shows, nothing of the older frame.
TEST_F(X11Editor, anExposeBeforeATickLeavesNothingStale)
{
    MiniEditor* editor = openEditor(parent);
    const auto window = static_cast<xcb_window_t>(editor->platformWindow());
    controller->setParamNormalized(Mini::Centre, 1.0);
    xcb_clear_area(host.connection(), 1, window, 0, 0, 24, 24); // no background: only the expose
    host.capture(window);                                       // a round trip: sent
    host.run(4 * tick);
    const x11host::Pixels shownAfter = shown(editor);

    // A whole repaint: another look and back.
    controller->panel.look = Mini::Vintage;
    host.run(2 * tick);
    controller->panel.look = Mini::Original;
    host.run(2 * tick);
    const x11host::Pixels whole = shown(editor);
    int differing = 0;
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 900; ++x)
            differing += shownAfter.at(x, y) != whole.at(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    close(editor);
}

// The look's static layer outlives the view: a reopened editor copies it and draws only what
// values move, and shows exactly the pixels of the first, at each scale.
TEST_F(X11Editor, aReopenedEditorDrawsOverTheLayerItsControllerKept)
{
    const xcb_window_t large = host.openWindow(hostLeft, hostTop, 1800, 1120);
    for (float factor : {1.0f, 2.0f})
    {
        SCOPED_TRACE(factor);
        const xcb_window_t window = factor == 1.0f ? parent : large;
        MiniEditor* first = createEditor();
        ASSERT_EQ(setContentScale(*first, factor), kResultTrue);
        ASSERT_EQ(first->attached(asParent(window), kPlatformTypeX11EmbedWindowID), kResultTrue);
        host.run(tick + 50);
        const x11host::Pixels firstShown = shown(first);
        const Hardware::Skin& painter = *controller->editorPainter();
        const int layers = painter.layerRenders(), backgrounds = painter.backgroundRenders();
        close(first);

        MiniEditor* again = createEditor();
        ASSERT_EQ(setContentScale(*again, factor), kResultTrue);
        ASSERT_EQ(again->attached(asParent(window), kPlatformTypeX11EmbedWindowID), kResultTrue);
        host.run(tick + 50);
        EXPECT_EQ(painter.layerRenders(), layers) << "the layer drawn again";
        EXPECT_EQ(painter.backgroundRenders(), backgrounds) << "the background rendered again";
        EXPECT_EQ(shown(again).argb, firstShown.argb);
        close(again);
    }
    host.destroyWindow(large);
}

TEST_F(X11Editor, attachAndRemoveManyTimes)
{
    MiniEditor* editor = createEditor();
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_EQ(editor->attached(asParent(parent), kPlatformTypeX11EmbedWindowID), kResultTrue) << "round " << i;
        if (i % 50 == 0)
        {
            // Now and then with frames and a drag in between.
            host.run(tick + 20);
            pressAt(300, 250);
            settle();
            moveTo(300, 245);
            settle();
        }
        ASSERT_EQ(editor->removed(), kResultOk);
        if (i % 50 == 0)
        {
            releaseButton();
            settle();
        }
    }
    editor->release();
    EXPECT_EQ(footprint(), before);
    const std::vector<Event> events = take();
    EXPECT_EQ(countOf(events, Event::Begin), 4u);
    EXPECT_EQ(countOf(events, Event::End), 4u) << "every drag cut short by removed is closed";
}

TEST_F(X11Editor, twoEditorsWithTheFirstRemoved)
{
    const xcb_window_t secondParent = host.openWindow(hostLeft + 950, hostTop, 900, 560);
    MiniEditor* first = openEditor(parent);
    MiniEditor* second = openEditor(secondParent);
    EXPECT_EQ(host.timers(), before.timers + 2);
    close(first);
    controller->setParamNormalized(Mini::Mode, 1);
    host.pointerTo(hostLeft + 950 + 100, hostTop + 410);
    host.button(1, true);
    host.button(1, false);
    settle();
    EXPECT_EQ(take(), bracket(Mini::Mode, 0)) << "the second still answers";
    controller->panel.look = Mini::Vintage;
    host.run(2 * tick);
    EXPECT_EQ(shown(second).at(320, 5), backgroundAt320x5[Mini::Vintage]) << "and still paints";
    second->release(); // released while attached
    host.destroyWindow(secondParent);
}

TEST_F(X11Editor, hostWindowDestroyedBeforeRemoved)
{
    const xcb_window_t doomed = host.openWindow(hostLeft, hostTop, 900, 560);
    MiniEditor* editor = openEditor(doomed);
    pressAt(300, 250);
    settle();
    host.destroyWindow(doomed); // takes the editor's window with it
    host.run(2 * tick);         // ticks and events for a window that is gone
    releaseButton();
    EXPECT_EQ(editor->removed(), kResultOk);
    editor->release();
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), end(Mini::Depth)}));
}

TEST_F(X11Editor, viewReleasedWhileAttachedDuringADrag)
{
    MiniEditor* editor = openEditor(parent);
    pressAt(300, 250);
    settle();
    editor->release(); // the destructor does what removed would have done
    releaseButton();
    settle();
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), end(Mini::Depth)}));
}

TEST_F(X11Editor, controllerReleasedBeforeTheView)
{
    // The view holds its own reference: with the host's gone, the controller lives on until
    // the view goes (the sanitizer build would catch a use after free).
    MiniEditor* editor = openEditor(parent);
    controller->release();
    controller = nullptr;
    pressAt(750, 410);
    releaseButton();
    host.run(2 * tick);
    EXPECT_EQ(take(), bracket(Mini::Bypass, 1));
    close(editor);
}

// A window that learns its size from the window system, as the LV2 panel's: the host sizes it (or
// its parent) as it likes, and it follows without ever answering its own resizes.
class LearntWindow : public ::testing::Test, private PanelHost
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.connected()) << "no X display";
        parent = host.openWindow(hostLeft, hostTop, 1400, 900); // room to show a larger panel
        session.attach(PanelWindow::open(session, parent, PanelWindow::Sizing::learnt));
        ASSERT_NE(session.window(), nullptr);
        window = static_cast<xcb_window_t>(session.window()->id());
        serveFor(2 * tick);
    }
    void TearDown() override
    {
        session.detach();
        host.destroyWindow(parent);
    }

    // As the host asks the server, from its own connection; then a round trip, so that every
    // event it causes is on its way to the window.
    void hostResizes(xcb_window_t w, int width, int height)
    {
        const std::uint32_t size[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        xcb_configure_window(host.connection(), w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        host.sync();
    }
    void serveFor(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 20)
        {
            session.window()->serve(true);
            host.run(20);
        }
    }

    x11host::Host host;
    xcb_window_t parent = 0, window = 0;
    int renders = 0, sizeChanges = 0;
    Mini::PanelSetting setting;
    PanelSession session{*this, setting, std::make_shared<Hardware::Skin>()};

private:
    double value(ParamID id) override { return Mini::specs[id].defaultValue; }
    double meter() override
    {
        ++renders; // once for each frame the session renders, and for each tick's look
        return Mini::meterDefault;
    }
    void beginEdit(ParamID) override {}
    void edit(ParamID, double) override {}
    void endEdit(ParamID) override {}
    void lookOrSizeChanged() override { ++sizeChanges; }
    void contextMenu(ParamID, int, int) override {}
};

TEST_F(LearntWindow, aQueueOfStaleSizesEndsAtTheLastAndDrawsOnce)
{
    // Sizes jumping both ways, all queued before the window is served.
    for (const auto& [w, h] : {std::pair{1125, 725}, {950, 620}, {1000, 650}, {900, 585}, {1200, 770}})
        hostResizes(window, w, h);
    renders = 0;
    session.window()->serve(false);
    EXPECT_EQ(renders, 1) << "drawn once, at the last size";
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_EQ(session.windowWidth(), 1200);
    EXPECT_EQ(session.windowHeight(), 770);
    EXPECT_DOUBLE_EQ(setting.zoom, 1200.0 / 900.0);
    serveFor(3 * tick);
    EXPECT_EQ(host.size(window), std::pair(1200, 770)) << "the window answered a size of its own";
    EXPECT_EQ(sizeChanges, 1);
    const x11host::Pixels shown = host.capture(window);
    ASSERT_EQ(shown.width, 1200);
    EXPECT_EQ(shown.at(1199, 765) & 0xFFFFFFu, PanelWindow::surroundColor) << "below the panel";
}

TEST_F(LearntWindow, itsOwnResizeIsNotTheHostsAndAStaleSizeBeforeItIsNone)
{
    hostResizes(window, 1000, 650);    // heard only after the panel resized itself
    session.show({Mini::Silver, 1.5}); // a saved project's size
    serveFor(3 * tick);
    EXPECT_EQ(host.size(window), std::pair(1350, 840));
    EXPECT_EQ(session.windowWidth(), 1350);
    EXPECT_EQ(setting.zoom, 1.5);
    EXPECT_EQ(sizeChanges, 0) << "the project's own size is no change";
}

TEST_F(LearntWindow, followsAHostThatSizesItsParent)
{
    hostResizes(parent, 1100, 700);
    hostResizes(parent, 700, 500);
    hostResizes(parent, 1300, 800);
    serveFor(3 * tick);
    EXPECT_EQ(host.size(window), host.size(parent)) << "the panel fills its parent";
    EXPECT_EQ(session.windowWidth(), 1300);
    EXPECT_DOUBLE_EQ(setting.zoom, 800.0 / 560.0);
    EXPECT_EQ(sizeChanges, 1);
}

} // namespace
} // namespace edtest
