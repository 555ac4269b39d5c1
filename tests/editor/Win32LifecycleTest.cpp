// Hosts open and close editors many times and in many orders; none of them may leave a window,
// GDI or USER object or window class behind, or leave an edit open.
#include "Win32Harness.h"

namespace edtest {
namespace {

using Steinberg::kResultOk;
using Steinberg::kResultTrue;

using EditorLifecycle = HostTest;

TEST_F(EditorLifecycle, attachAndRemoveManyTimes)
{
    Steinberg::IPlugView* view = controller->createView("editor");
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_EQ(view->attached(hostWindow, "HWND"), kResultTrue) << "round " << i;
        HWND w = windowOf(asEditor(view));
        if (i % 50 == 0)
        {
            // Now and then with a frame and a drag in between.
            UpdateWindow(w);
            press(w, 300, 250);
            moveTo(w, 300, 245);
        }
        ASSERT_EQ(view->removed(), kResultOk);
    }
    view->release();
    EXPECT_EQ(probe::footprint(), before);
    const std::vector<Event> events = take();
    EXPECT_EQ(countOf(events, Event::Begin), 4u);
    EXPECT_EQ(countOf(events, Event::End), 4u) << "every drag cut short by removed is closed";
}

TEST_F(EditorLifecycle, hostReleasesTheViewWithoutRemovingIt)
{
    MiniEditor* editor = openEditor(hostWindow);
    HWND w = windowOf(editor);
    press(w, 300, 250);
    editor->release(); // the destructor does what removed would have done
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(take(), (std::vector<Event>{begin(Mini::Depth), end(Mini::Depth)}));
    EXPECT_EQ(probe::footprint(), before);
}

TEST_F(EditorLifecycle, hostReleasesTheViewAfterRemovingIt)
{
    MiniEditor* editor = openEditor(hostWindow);
    editor->removed();
    EXPECT_EQ(probe::footprint(), before);
    editor->release();
    EXPECT_EQ(probe::footprint(), before);
}

TEST_F(EditorLifecycle, twoEditorsWithTheFirstRemoved)
{
    HWND secondHost = probe::hostWindow(1);
    MiniEditor* first = openEditor(hostWindow);
    MiniEditor* second = openEditor(secondHost);
    first->removed();
    first->release();
    HWND w = windowOf(second);
    ASSERT_TRUE(IsWindow(w));
    probe::runTimers(); // the second's timer still runs
    press(w, 100, 410);
    EXPECT_EQ(take(), bracket(Mini::Mode, 0));
    second->release(); // released while attached
    EXPECT_EQ(probe::footprint(), before);
}

TEST_F(EditorLifecycle, controllerReleasedBeforeTheView)
{
    // The view holds its own reference: with the host's gone, the controller lives on until
    // the view goes (the sanitizer build would catch a use after free).
    MiniEditor* editor = openEditor(hostWindow);
    controller->release();
    controller = nullptr;
    HWND w = windowOf(editor);
    press(w, 750, 410);
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(take(), bracket(Mini::Bypass, 1));
    editor->removed();
    editor->release();
}

TEST_F(EditorLifecycle, hostWindowDestroyedBeforeRemoved)
{
    HWND otherHost = probe::createHostWindow(300, 200);
    MiniEditor* editor = openEditor(otherHost);
    HWND w = windowOf(editor);
    DestroyWindow(otherHost); // takes the child window and its timer with it
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(editor->removed(), kResultOk);
    editor->release();
    EXPECT_EQ(probe::footprint(), before);
}

} // namespace
} // namespace edtest
