// What the Windows editor tests need from the window system beyond the calls the editor makes:
// a host window to attach to, timers that run, the pixels on screen, a screenshot, and a count of
// the resources the editor may leak, as the system reveals them.
#pragma once

#include "hosting/WindowShot.h"

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace probe {

// Visible top-level windows of a plain class that live as long as the test program: wine
// with no window manager spends two seconds on taking a visible top-level window away.
HWND hostWindow(int index);
// One that the test itself takes away again.
HWND createHostWindow(int left, int top);

// Lets the repaint timers of every editor fire once (Windows: pumps messages for a while),
// then paints what is pending.
void runTimers();

using Pixels = shot::Pixels;
// What the window shows now.
Pixels windowPixels(HWND window);
// Writes the pixels as a PNG next to the test program; returns the path, empty on failure.
std::string savePng(const Pixels& pixels, const std::string& name);

// Window-system resources of the process that an editor could leak: GDI and USER object counts
// where wine answers them.
struct Footprint
{
    int editorWindows = 0;
    int gdiObjects = 0;
    int userObjects = 0;
    bool editorClassRegistered = false;
    bool operator==(const Footprint& o) const
    {
        return editorWindows == o.editorWindows && gdiObjects == o.gdiObjects && userObjects == o.userObjects &&
               editorClassRegistered == o.editorClassRegistered;
    }
};
Footprint footprint();

inline std::ostream& operator<<(std::ostream& os, const Footprint& f)
{
    return os << "{editor windows " << f.editorWindows << ", GDI objects " << f.gdiObjects << ", USER objects "
              << f.userObjects << ", class " << (f.editorClassRegistered ? "registered" : "gone") << "}";
}

} // namespace probe
