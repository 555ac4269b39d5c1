// The Windows editor view and its window under real user32, gdi32 and GDI+: what the host may ask
// of the view, the paint cycle, the repaint timer and what it repaints.
#include "HostileCalls.h"
#include "ResizeCases.h"
#include "Win32Harness.h"

#include "editor/PanelWindow.h"

#include "public.sdk/source/common/memorystream.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace edtest {
namespace {

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;

constexpr UINT_PTR repaintTimerId = 1;

// Reference pixels of the three backgrounds at (320, 5): rim row, no control above it.
struct Rgb
{
    int r, g, b;
};
constexpr Rgb backgroundAt320x5[] = {{39, 53, 59}, {63, 69, 54}, {212, 221, 226}};
constexpr const char* lookNames[] = {"original", "vintage", "silver"};

::testing::AssertionResult looksLike(std::uint32_t argb, Rgb want)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Exact natively; the Windows image drawing may round a level.
    if (std::abs(r - want.r) <= 2 && std::abs(g - want.g) <= 2 && std::abs(b - want.b) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << r << ", " << g << ", " << b << "), wanted (" << want.r << ", "
                                         << want.g << ", " << want.b << ")";
}

// Pixels that differ inside [x0, x1) x [y0, y1).
int changedPixels(const probe::Pixels& a, const probe::Pixels& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += a.at(x, y) != b.at(x, y) ? 1 : 0;
    return n;
}

TEST_F(HostTest, createViewOpensOnlyTheEditor)
{
    for (const char* name : {"Editor", "", "editor ", static_cast<const char*>(nullptr)})
        EXPECT_EQ(controller->createView(name), nullptr) << (name ? name : "null");
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    Steinberg::ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, 900);
    EXPECT_EQ(size.bottom, 560);
    EXPECT_EQ(windowOf(asEditor(view)), nullptr);
    EXPECT_EQ(view->release(), 0u) << "the host holds the only reference";
}

TEST_F(HostTest, everyViewCallOfAHostileHostGetsAResult)
{
    HWND gone = probe::createHostWindow(10, 10);
    DestroyWindow(gone); // a well-formed handle of no window
    Steinberg::IPlugView* view = controller->createView("editor");
    for (const HostileCall& c : hostileCalls({hostWindow, gone, "HWND", "X11EmbedWindowID"}))
    {
        EXPECT_EQ(c.call(*view), c.expected) << c.what;
        EXPECT_EQ(windowOf(asEditor(view)), nullptr) << c.what;
        EXPECT_EQ(probe::footprint(), before) << c.what;
    }
    ASSERT_EQ(view->attached(hostWindow, "HWND"), kResultTrue);
    view->removed();
    view->release();
}

// A host may destroy its window, and ours with it, before it removes the view, and resize or
// rescale the view in between: no other window on the desktop is touched.
TEST_F(HostTest, aViewWhoseWindowTheHostDestroyedTouchesNoOtherWindow)
{
    HWND parent = probe::createHostWindow(0, 0);
    MiniEditor* editor = openEditor(parent);
    ASSERT_NE(editor, nullptr);
    HWND bystander = probe::createHostWindow(200, 200);
    DestroyWindow(parent);
    UpdateWindow(bystander);
    ValidateRect(bystander, nullptr);
    Steinberg::ViewRect larger(0, 0, 1350, 840);
    EXPECT_EQ(editor->onSize(&larger), kResultTrue);
    EXPECT_EQ(setContentScale(*editor, 2), kResultTrue);
    EXPECT_FALSE(GetUpdateRect(bystander, nullptr, FALSE)) << "another window was invalidated";
    EXPECT_EQ(editor->removed(), kResultOk);
    editor->release();
    DestroyWindow(bystander);
}

TEST_F(EditorTest, paintsThePanelDoubleBufferedInTheCurrentLook)
{
    for (int look : {Mini::Vintage, Mini::Silver, Mini::Original})
    {
        controller->panel.look = look;
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        EXPECT_TRUE(looksLike(probe::windowPixels(window).at(320, 5), backgroundAt320x5[look])) << lookNames[look];
    }
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "the paint validates the window";
}

TEST_F(EditorTest, eraseBackgroundAnswersOneAndDrawsNothing)
{
    const probe::Pixels shown = probe::windowPixels(window);
    EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(changedPixels(shown, probe::windowPixels(window), 0, 0, 900, 560), 0);
}

TEST_F(EditorTest, timerMakesThePanelFollowTheHost)
{
    probe::runTimers();
    const probe::Pixels first = probe::windowPixels(window);

    set(Mini::Centre, 1.0);                                  // automation
    controller->setParamNormalized(Mini::ControlMeter, 1.0); // the processor's meter report
    probe::runTimers();
    const probe::Pixels second = probe::windowPixels(window);
    EXPECT_GT(changedPixels(first, second, 156, 230, 260, 330), 0) << "Centre knob";
    EXPECT_GT(changedPixels(first, second, 566, 391, 683, 485), 0) << "meter needle";

    // A project load hands the controller its look.
    unsigned char state[] = {0x49, 0x4C, 0x41, 0x4B, 1, 0, 0, 0, Mini::Silver, 0, 0, 0};
    Steinberg::MemoryStream stream(state, sizeof state);
    ASSERT_EQ(controller->setState(&stream), kResultOk);
    probe::runTimers();
    EXPECT_TRUE(looksLike(probe::windowPixels(window).at(320, 5), backgroundAt320x5[Mini::Silver]));
    EXPECT_TRUE(take().empty()) << "repaints send nothing to the host";
}

// A host change, then a partial expose before the next tick (a tooltip or a menu going away),
// then ticks: the window shows what a whole repaint shows, nothing of the older frame.
TEST_F(EditorTest, anExposeBeforeATickLeavesNothingStale)
{
    probe::runTimers();
    set(Mini::Centre, 1.0);
    const RECT corner{0, 0, 24, 24};
    InvalidateRect(window, &corner, FALSE);
    UpdateWindow(window);
    for (int tick = 0; tick < 4; ++tick)
        probe::runTimers();
    const probe::Pixels shown = probe::windowPixels(window);

    // A whole repaint: another look and back.
    controller->panel.look = Mini::Vintage;
    probe::runTimers();
    controller->panel.look = Mini::Original;
    probe::runTimers();
    EXPECT_EQ(changedPixels(shown, probe::windowPixels(window), 0, 0, 900, 560), 0);
}

TEST_F(EditorTest, timerStandsStillDuringADrag)
{
    press(window, 300, 250);
    set(Mini::Centre, 0.9); // automation during the drag
    SendMessageW(window, WM_TIMER, repaintTimerId, 0);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    moveTo(window, 300, 240);
    EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE)) << "each drag step repaints by itself";
    UpdateWindow(window);
    release(window, 300, 240);
    SendMessageW(window, WM_TIMER, repaintTimerId, 0);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "the last step showed everything";
    set(Mini::Centre, 0.2);
    SendMessageW(window, WM_TIMER, repaintTimerId, 0);
    EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
}

TEST_F(EditorTest, secondAttachIsRefusedAndKeepsTheWindow)
{
    EXPECT_EQ(editor->attached(hostWindow, "HWND"), kResultFalse);
    EXPECT_EQ(windowOf(editor), window);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(probe::footprint().editorWindows, before.editorWindows + 1);
}

TEST_F(EditorTest, removedDuringADragEndsTheEditOnce)
{
    press(window, 300, 250);
    moveTo(window, 300, 240);
    EXPECT_EQ(editor->removed(), kResultOk);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), perform(Mini::Depth, 0.46), end(Mini::Depth)}));
    EXPECT_EQ(windowOf(editor), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetCapture(), nullptr);

    EXPECT_EQ(editor->removed(), kResultOk) << "without a window too";
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(probe::footprint(), before);
}

TEST_F(EditorTest, twoEditorsAtOnce)
{
    HWND secondHost = probe::hostWindow(1);
    MiniEditor* second = openEditor(secondHost);
    ASSERT_NE(windowOf(second), nullptr);
    EXPECT_NE(windowOf(second), window);
    EXPECT_EQ(probe::footprint().editorWindows, before.editorWindows + 2);

    // The first goes; the class stays for the second, which still paints and answers.
    editor->removed();
    editor->release();
    editor = nullptr;
    EXPECT_TRUE(probe::footprint().editorClassRegistered);
    HWND w = windowOf(second);
    controller->panel.look = Mini::Vintage;
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_TRUE(looksLike(probe::windowPixels(w).at(320, 5), backgroundAt320x5[Mini::Vintage]));
    press(w, 750, 410);
    EXPECT_EQ(take(), bracket(Mini::Bypass, 1));

    second->removed();
    second->release();
    EXPECT_FALSE(probe::footprint().editorClassRegistered) << "the last window takes the class away";
}

TEST_F(EditorTest, screenshotOfEachLook)
{
    for (int look : {Mini::Original, Mini::Vintage, Mini::Silver})
    {
        // Chosen the way a user does, on the selector.
        press(window, 600 + 88 * look + 40, 60);
        release(window, 600 + 88 * look + 40, 60);
        UpdateWindow(window);
        const probe::Pixels shot = probe::windowPixels(window);
        EXPECT_TRUE(looksLike(shot.at(320, 5), backgroundAt320x5[look])) << lookNames[look];
        const std::string path = probe::savePng(shot, std::string("editor-") + lookNames[look] + ".png");
        EXPECT_FALSE(path.empty());
        std::cout << "[ SHOT     ] " << path << '\n';
    }
}

// At content scale 2 the attached window doubles at once, the panel is drawn at device
// resolution and the mouse rules hold in panel pixels. The host resizes its own window first.
TEST_F(HostTest, contentScaleTwoWhileAttached)
{
    HWND large = probe::createHostWindow(0, 0);
    SetWindowPos(large, nullptr, 0, 0, 1800, 1120, SWP_NOZORDER);
    MiniEditor* editor = openEditor(large);
    ASSERT_NE(editor, nullptr);
    HWND w = windowOf(editor);
    ASSERT_EQ(setContentScale(*editor, 2), kResultTrue);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 1800);
    EXPECT_EQ(client.bottom, 1120);
    Steinberg::ViewRect size;
    editor->getSize(&size);
    EXPECT_EQ(size.getWidth(), 1800);
    EXPECT_EQ(size.getHeight(), 1120);

    UpdateWindow(w);
    const probe::Pixels shot = probe::windowPixels(w);
    ASSERT_EQ(shot.width, 1800);
    EXPECT_TRUE(looksLike(shot.at(641, 11), backgroundAt320x5[Mini::Original]));
    // One widget: the lamp line of the lit ORIGINAL key, 1.8 panel pixels on row 69, x 604 to 678.
    EXPECT_TRUE(looksLike(shot.at(1280, 139), {0xDA, 0xAE, 0x51}));
    EXPECT_FALSE(looksLike(shot.at(1280, 129), {0xDA, 0xAE, 0x51}));

    // A drag 20 device pixels up on Depth moves it as 10 panel pixels would.
    set(Mini::Depth, 0.4);
    press(w, 600, 500);
    moveTo(w, 600, 480);
    release(w, 600, 480);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), perform(Mini::Depth, 0.46), end(Mini::Depth)}));
    press(w, 1500, 820); // the rocker at panel (750, 410)
    EXPECT_EQ(take(), bracket(Mini::Bypass, 1));

    editor->removed();
    editor->release();
    DestroyWindow(large);
}

// Pixels that differ between two shots, inside the first width x height device pixels.
int differing(const probe::Pixels& a, const probe::Pixels& b, int width, int height)
{
    return changedPixels(a, b, 0, 0, width, height);
}

// The look's static layer outlives the view: a reopened editor copies the layer its controller
// kept, and shows exactly the pixels of the first, at each scale.
TEST_F(HostTest, aReopenedEditorDrawsOverTheLayerItsControllerKept)
{
    HWND large = probe::createHostWindow(0, 0);
    SetWindowPos(large, nullptr, 0, 0, 1800, 1120, SWP_NOZORDER);
    for (float factor : {1.0f, 2.0f})
    {
        SCOPED_TRACE(factor);
        auto showAt = [&]() {
            MiniEditor* editor = asEditor(controller->createView("editor"));
            EXPECT_EQ(setContentScale(*editor, factor), kResultTrue);
            EXPECT_EQ(editor->attached(large, Steinberg::kPlatformTypeHWND), kResultTrue);
            UpdateWindow(windowOf(editor));
            probe::Pixels shot = probe::windowPixels(windowOf(editor));
            editor->removed();
            editor->release();
            return shot;
        };
        const probe::Pixels first = showAt();
        const int layers = controller->editorPainter()->layerRenders();
        const int backgrounds = controller->editorPainter()->backgroundRenders();
        const probe::Pixels again = showAt();
        EXPECT_EQ(controller->editorPainter()->layerRenders(), layers) << "the layer drawn again";
        EXPECT_EQ(controller->editorPainter()->backgroundRenders(), backgrounds) << "the background rendered again";
        ASSERT_EQ(again.width, first.width);
        EXPECT_EQ(differing(first, again, first.width, first.height), 0);
    }
    DestroyWindow(large);
}

// The user drags the corner of the host's window: the host asks what size the view would take,
// resizes its window to it and tells the view with onSize. The panel follows at that size,
// keeps its shape, and remembers the size for the next view and the project.
TEST_F(HostTest, resizedByTheUser)
{
    HWND large = probe::createHostWindow(0, 0);
    SetWindowPos(large, nullptr, 0, 0, 1800, 1120, SWP_NOZORDER);
    MiniEditor* editor = openEditor(large);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->canResize(), kResultTrue);

    // Each size against a new view that opens at it: the same pixels. (GDI+ anti-aliases slanted
    // lines a little differently into the window's bitmap than into the panel picture's, so the
    // picture is the oracle of the Linux editor only; here a few reference pixels place the panel.)
    for (const resize::Case& c : resize::cases)
    {
        SCOPED_TRACE(c.askedWidth);
        ASSERT_NO_FATAL_FAILURE(resize::askAndGive(*editor, c));
        HWND w = windowOf(editor);
        RECT client{};
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(client.bottom, c.height);
        UpdateWindow(w);
        const probe::Pixels resized = probe::windowPixels(w);
        const double s = c.width / 900.0;
        if (s >= 1) // below, a device pixel shows an average of several
        {
            const auto device = [s](int panel) { return static_cast<int>((panel + 0.5) * s); };
            EXPECT_TRUE(looksLike(resized.at(device(320), device(5)), backgroundAt320x5[Mini::Original]));
            EXPECT_TRUE(looksLike(resized.at(device(640), device(69)), {0xDA, 0xAE, 0x51}))
                << "the lamp line of the lit ORIGINAL key";
        }

        editor->removed();
        editor->release();
        editor = openEditor(large);
        UpdateWindow(windowOf(editor));
        EXPECT_EQ(differing(resized, probe::windowPixels(windowOf(editor)), c.width, c.height), 0);
    }
    ASSERT_NO_FATAL_FAILURE(resize::minimiseKeepsTheZoom(*editor, *controller));
    RECT client{};
    GetClientRect(windowOf(editor), &client);
    EXPECT_EQ(client.right, 1800);

    // A zoom of 1.5: the mouse rules hold in panel pixels.
    Steinberg::ViewRect zoomed(0, 0, 1350, 840);
    ASSERT_EQ(editor->onSize(&zoomed), kResultTrue);
    HWND w = windowOf(editor);
    take();
    press(w, 1125, 615); // the rocker at panel (750, 410)
    EXPECT_EQ(take(), bracket(Mini::Bypass, 1));
    set(Mini::Depth, 0.4);
    press(w, 450, 375);  // Depth's column at panel (300, 250)
    moveTo(w, 450, 360); // 15 device pixels up: 10 panel pixels
    release(w, 450, 360);
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), perform(Mini::Depth, 0.46), end(Mini::Depth)}));

    // A host that gives an area of another shape: the panel at its top left, as a view of the
    // fitting size shows it, and the rest the surround colour.
    Steinberg::ViewRect odd(0, 0, resize::oddWidth, resize::oddHeight);
    ASSERT_EQ(editor->onSize(&odd), kResultTrue);
    UpdateWindow(w);
    const probe::Pixels oddPixels = probe::windowPixels(w);
    ASSERT_EQ(oddPixels.width, resize::oddWidth);
    ASSERT_EQ(oddPixels.height, resize::oddHeight);
    const std::uint32_t surround = PanelWindow::surroundColor;
    for (int x : {resize::oddPanelWidth + 1, 1400, resize::oddWidth - 1})
        EXPECT_TRUE(
            looksLike(oddPixels.at(x, 400), {static_cast<int>(surround >> 16), static_cast<int>((surround >> 8) & 0xFF),
                                             static_cast<int>(surround & 0xFF)}))
            << x;

    // A new view opens at the size the user chose; so does one of a controller given the state.
    editor->removed();
    editor->release();
    editor = openEditor(large);
    UpdateWindow(windowOf(editor));
    resize::expectSize(*editor, resize::oddPanelWidth, resize::oddHeight);
    EXPECT_EQ(differing(oddPixels, probe::windowPixels(windowOf(editor)), resize::oddPanelWidth, resize::oddHeight), 0);
    editor->removed();
    editor->release();
    DestroyWindow(large);
    resize::expectTheStateKeepsTheSize(*controller, resize::oddPanelWidth, resize::oddHeight);
}

// Marks the window where the editor would draw, straight on the screen.
void scribble(HWND window, const RECT& r)
{
    HDC dc = GetDC(window);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &r, magenta);
    DeleteObject(magenta);
    ReleaseDC(window, dc);
}

TEST_F(EditorTest, repaintsNothingWhileIdleAndOnlyTheMeterWhenOnlyItMoves)
{
    probe::runTimers();
    const RECT inMeter{600, 420, 610, 430}, elsewhere{300, 250, 310, 260};
    const std::uint32_t mark = 0xFFFF00FF;
    scribble(window, inMeter);
    scribble(window, elsewhere);

    probe::runTimers();
    probe::Pixels now = probe::windowPixels(window);
    EXPECT_EQ(now.at(605, 425), mark) << "an idle tick repainted the meter";
    EXPECT_EQ(now.at(305, 255), mark) << "an idle tick repainted the panel";

    controller->setParamNormalized(Mini::ControlMeter, 0.9);
    probe::runTimers();
    const probe::Pixels meterOnly = probe::windowPixels(window);
    EXPECT_NE(meterOnly.at(605, 425), mark) << "the meter moved and was not repainted";
    EXPECT_EQ(meterOnly.at(305, 255), mark) << "only the meter moved, but more was repainted";

    // A whole frame at the same meter: the meter-only repaint must have drawn it exactly.
    set(Mini::Depth, 0.41);
    probe::runTimers();
    set(Mini::Depth, Mini::specs[Mini::Depth].defaultValue);
    probe::runTimers();
    const probe::Pixels whole = probe::windowPixels(window);
    EXPECT_NE(whole.at(305, 255), mark);
    EXPECT_EQ(changedPixels(meterOnly, whole, 0, 0, 900, 250), 0);
    EXPECT_EQ(changedPixels(meterOnly, whole, 0, 260, 900, 560), 0);
    EXPECT_TRUE(take().empty());
}

} // namespace
} // namespace edtest
