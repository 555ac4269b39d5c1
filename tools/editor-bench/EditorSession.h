// One editor open in a window of the host's own, of the size the view asks for, with the host's
// loop around it: the Win32 message pump on Windows, an X11 run loop on Linux. Counts the paints
// that reach the window.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <functional>
#include <memory>

class EditorSession
{
public:
    // Null when the view cannot be attached. A content scale is given before.
    static std::unique_ptr<EditorSession> open(Steinberg::IPlugView& view);
    virtual ~EditorSession() = default;

    // Runs the host's loop for about `milliseconds`, calling `step` (when there is one) every few
    // milliseconds.
    virtual void run(int milliseconds, const std::function<void()>& step) = 0;
    // Paints that reached the editor's window since it opened.
    virtual long paints() const = 0;
    // CPU time of the whole process so far.
    double cpuSeconds() const { return processCpuSeconds(); }
    static double processCpuSeconds();
};
