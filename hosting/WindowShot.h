// What a window shows, read back from the screen, and written out as a PNG through GDI+.
// Windows only: the editor tests and the editor-shot demo both photograph the editor with it.
#pragma once

#include "hosting/Pixels.h"
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace shot {

using hosting::Pixels;

// The client area as it is on screen now.
Pixels capture(HWND window);
// Starts and stops GDI+ for the call; false when the file could not be written.
bool savePng(const Pixels& pixels, const std::wstring& path);

} // namespace shot
