// The editor window's one platform header: Win32 itself on Windows, the stand-in of platform/
// elsewhere, so the same window code builds and runs in the native tests. It also names the
// module's instance handle and the canvas that paints into a device context on each side.
#pragma once

#ifdef _WIN32

#ifndef UNICODE
#define UNICODE // IDC_ARROW and friends as wide resource names
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <windowsx.h>

#include "skin/GdiplusCanvas.h"

extern HINSTANCE ghInst; // recorded by the module entry when the library is loaded

inline HINSTANCE moduleInstance()
{
    return ghInst;
}

// The canvas that paints into a device context, and what it is opened on.
using PlatformCanvas = Hardware::GdiplusCanvas;
inline HDC canvasTarget(HDC dc)
{
    return dc;
}

#else

#include "platform/StandInControl.h"
#include "platform/Win32StandIn.h"
#include "skin/CairoCanvas.h"

inline HINSTANCE moduleInstance()
{
    return standin::moduleInstance();
}

// The stand-in's device contexts draw through cairo.
using PlatformCanvas = Hardware::CairoCanvas;
inline cairo_t* canvasTarget(HDC dc)
{
    return standin::cairoOf(dc);
}

#endif
