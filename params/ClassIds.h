// The class IDs by which the host knows the two classes (their digits: cmake/Identity.cmake).
#pragma once

#include "pluginterfaces/base/funknown.h"

extern const Steinberg::FUID processorID;
extern const Steinberg::FUID controllerID;
