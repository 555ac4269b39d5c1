// The user drags the corner of the host's window: the host asks what size the view would take
// (checkSizeConstraint), resizes its window to it and tells the view (onSize). The cases and the
// checks over IPlugView and the controller that the Win32 and the X11 editor's tests share; each
// adds what its own window shows.
#pragma once

#include "controller/Controller.h"
#include "support/ByteStream.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

namespace edtest::resize {

struct Case
{
    int askedWidth, askedHeight, width, height;
};
// The panel keeps its shape: a taller area than the panel's gives the panel its width; the
// smallest size, half the panel; and twice it.
constexpr Case cases[] = {{1350, 1000, 1350, 840}, {450, 280, 450, 280}, {1800, 1120, 1800, 1120}};
constexpr double zoomAfterCases = 2.0; // the last case's, 1800 / 900

// The constraint brings the asked size to the case's, and the view takes it.
inline void askAndGive(Steinberg::IPlugView& view, const Case& c)
{
    Steinberg::ViewRect asked(0, 0, c.askedWidth, c.askedHeight);
    ASSERT_EQ(view.checkSizeConstraint(&asked), Steinberg::kResultTrue);
    EXPECT_EQ(asked.getWidth(), c.width);
    EXPECT_EQ(asked.getHeight(), c.height);
    ASSERT_EQ(view.onSize(&asked), Steinberg::kResultTrue);
}

// A minimised window (0 x 0) is no size the user chose: the view takes it, the zoom stays.
inline void minimiseKeepsTheZoom(Steinberg::IPlugView& view, const Controller& controller)
{
    EXPECT_EQ(controller.panel.zoom, zoomAfterCases);
    Steinberg::ViewRect minimised(0, 0, 0, 0);
    ASSERT_EQ(view.onSize(&minimised), Steinberg::kResultTrue);
    EXPECT_EQ(controller.panel.zoom, zoomAfterCases) << "a minimised window is no size the user chose";
}

// An area of another shape than the panel's, as a host may give: the panel takes the largest
// size of its shape inside it, 1221 x 760, at its top left.
constexpr int oddWidth = 1700, oddHeight = 760;
constexpr int oddPanelWidth = 1221;

inline void expectSize(Steinberg::IPlugView& view, int width, int height)
{
    Steinberg::ViewRect size;
    ASSERT_EQ(view.getSize(&size), Steinberg::kResultTrue);
    EXPECT_EQ(size.getWidth(), width);
    EXPECT_EQ(size.getHeight(), height);
}

// A controller given this one's state opens its view at the same size.
inline void expectTheStateKeepsTheSize(Controller& controller, int width, int height)
{
    testhost::ByteStream saved;
    ASSERT_EQ(controller.getState(&saved), Steinberg::kResultOk);
    Steinberg::IPtr<Controller> other = Steinberg::owned(new Controller);
    ASSERT_EQ(other->initialize(nullptr), Steinberg::kResultOk);
    saved.rewind();
    ASSERT_EQ(other->setState(&saved), Steinberg::kResultOk);
    Steinberg::IPtr<Steinberg::IPlugView> reloaded =
        Steinberg::owned(other->createView(Steinberg::Vst::ViewType::kEditor));
    ASSERT_TRUE(reloaded);
    expectSize(*reloaded, width, height);
    reloaded = nullptr;
    other->terminate();
}

} // namespace edtest::resize
