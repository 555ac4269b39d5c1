#include "params/ClassIds.h"

#include "params/Identity.h"

namespace {

Steinberg::FUID fuid(const std::uint32_t (&words)[4])
{
    return Steinberg::FUID(words[0], words[1], words[2], words[3]);
}

} // namespace

const Steinberg::FUID processorID = fuid(identity::processorClassId);
const Steinberg::FUID controllerID = fuid(identity::controllerClassId);
