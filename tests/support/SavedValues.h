// What a processor's getState saves, read back as its eleven values.
#pragma once

#include "params/Mini.h"
#include "support/ByteStream.h"
#include "vst3/ProcessorState.h"

#include "pluginterfaces/vst/ivstcomponent.h"

#include <gtest/gtest.h>

namespace testhost {

inline ParamValues savedValues(Steinberg::Vst::IComponent& component)
{
    ByteStream s;
    EXPECT_EQ(component.getState(&s), Steinberg::kResultOk);
    s.rewind();
    ParamValues v{};
    EXPECT_TRUE(readState(&s, v));
    return v;
}

} // namespace testhost
