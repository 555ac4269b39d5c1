// A recording peer in place of the processor: the edit messages a controller sends it, in order.
#pragma once

#include "vst3/EditMessage.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <vector>

namespace testhost {

class ProcessorStandIn : public Steinberg::Vst::IConnectionPoint
{
public:
    std::vector<ParamEdit> received;
    int malformed = 0;

    Steinberg::tresult PLUGIN_API connect(IConnectionPoint*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API disconnect(IConnectionPoint*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override
    {
        ParamEdit edit{};
        if (message && readEditMessage(*message, edit))
            received.push_back(edit);
        else
            ++malformed;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

} // namespace testhost
