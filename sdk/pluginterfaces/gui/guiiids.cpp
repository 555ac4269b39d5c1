// The interface IDs of the editor interfaces, which Debian's copy declares but defines nowhere;
// EditController's view support (CPluginView) needs IPlugView's.
// Written for this project from pluginterfaces (see sdk/README.md).
#include "pluginterfaces/gui/iplugview.h"

namespace Steinberg {

DEF_CLASS_IID(IPlugView)
DEF_CLASS_IID(IPlugFrame)

} // namespace Steinberg
