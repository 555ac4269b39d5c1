// The 2-D library under the platform's canvas, kept running by the painter for its lifetime.
// Windows starts GDI+ (GdiplusCanvas.cpp); the native cairo build needs no start-up
// (DrawingLibraryNative.cpp).
#pragma once

#include <cstdint>

namespace Hardware {

// The library's token, 0 when nothing was started.
std::uintptr_t startDrawingLibrary();
// Only after every image made by the library is gone.
void stopDrawingLibrary(std::uintptr_t token);

} // namespace Hardware
