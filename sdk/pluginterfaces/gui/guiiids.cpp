// The interface IDs of the editor interfaces, which Debian's copy declares but defines nowhere:
// EditController's view support (CPluginView) needs IPlugView's, a scalable editor the content
// scale support's, and a Linux editor the run loop's. Written for this project from pluginterfaces (see sdk/README.md).
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace Steinberg {

DEF_CLASS_IID(IPlugView)
DEF_CLASS_IID(IPlugFrame)
DEF_CLASS_IID(IPlugViewContentScaleSupport)

#if SMTG_OS_LINUX
namespace Linux {
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
DEF_CLASS_IID(IRunLoop)
} // namespace Linux
#endif

} // namespace Steinberg
