// The stand-in's own side: what Win32 does behind the application's back (timers firing,
// pending paints), the drawing context behind a device context, and the bookkeeping tests
// read to find leaked windows, timers, bitmaps, device contexts and classes.
#pragma once

#include "platform/Win32StandIn.h"

#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;

namespace standin {

// The instance handle of "the module" on Linux, where no loader hands one out.
HINSTANCE moduleInstance();

// The cairo context drawing into the bitmap selected into a memory DC, or into the window of
// a paint DC. Owned by the DC: valid until the DC is deleted or another bitmap is selected.
cairo_t* cairoOf(HDC dc);

// Sends WM_TIMER once for every running timer (calls its procedure when it has one).
void fireTimers();
// Sends WM_PAINT to every window with a pending invalidation.
void paintPending();

// A window's client pixels as 0xAARRGGBB, alpha always 0xFF, row-major.
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};
Pixels windowPixels(HWND window);

// The colour a window shows before anything has painted it.
constexpr std::uint32_t unpaintedColour = 0xFFFF00FF;

struct Counts
{
    int windows = 0;
    int timers = 0;
    int bitmaps = 0; // not counting the stock bitmap of fresh memory DCs
    int dcs = 0;     // memory DCs and paint DCs between BeginPaint and EndPaint
    int classes = 0;
};
Counts counts();
int windowsOfClass(LPCWSTR className);
bool classRegistered(LPCWSTR className, HINSTANCE instance);

// Calls of DefWindowProcW so far, and the last message it saw.
int defaultCalls();
UINT lastDefaultMessage();

// Makes the next call of the operation fail as Win32 can (out of memory, quota reached).
enum class Fault
{
    createWindow,
    createCompatibleDC,
    createCompatibleBitmap,
};
void failNext(Fault fault);

} // namespace standin
