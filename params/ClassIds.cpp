#include "params/ClassIds.h"

const Steinberg::FUID processorID(0x6B616C6D, 0x6F726F20, 0x77686F2D, 0x77686F01);
const Steinberg::FUID controllerID(0x6B616C6D, 0x6F726F20, 0x77686F2D, 0x77686F02);
