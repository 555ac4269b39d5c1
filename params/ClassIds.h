// The class IDs by which the host knows the two classes. They share their first 15 bytes and
// differ in the last: 0x01 for the processor, 0x02 for the controller.
#pragma once

#include "pluginterfaces/base/funknown.h"

extern const Steinberg::FUID processorID;
extern const Steinberg::FUID controllerID;
