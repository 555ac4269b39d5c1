#include "skin/DrawingLibrary.h"

namespace Hardware {

// cairo keeps no global state that needs starting.
std::uintptr_t startDrawingLibrary() { return 0; }
void stopDrawingLibrary(std::uintptr_t) {}

} // namespace Hardware
