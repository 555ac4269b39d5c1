// The class factory: what the module tells a host about itself and its two classes.
#include "controller/Controller.h"
#include "params/ClassIds.h"
#include "params/Identity.h"
#include "processor/Processor.h"
#include "vst3/Boundary.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/main/pluginfactory.h"

using namespace Steinberg;

namespace {

const PFactoryInfo factoryInfo(identity::vendor, "", "mailto:" KALMORO_EMAIL, PFactoryInfo::kUnicode);

constexpr const char* classVersion = identity::version;
constexpr const char* sdkVersion = "VST 3.8.1"; // the SDK release the plug-in is written against

// The SDK's factory takes its pointers on trust (a full SDK's dereferences a null class or
// interface ID, or a null result pointer): a host gets a refusal instead.
class Factory final : public CPluginFactory
{
public:
    using CPluginFactory::CPluginFactory;

    tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) override
    {
        return interfaceId && obj ? CPluginFactory::queryInterface(interfaceId, obj) : kInvalidArgument;
    }
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override
    {
        return info ? CPluginFactory::getFactoryInfo(info) : kInvalidArgument;
    }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString interfaceId, void** obj) override
    {
        if (obj)
            *obj = nullptr;
        return cid && interfaceId && obj ? CPluginFactory::createInstance(cid, interfaceId, obj) : kInvalidArgument;
    }
};

} // namespace

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (gPluginFactory)
    {
        gPluginFactory->addRef();
        return gPluginFactory;
    }

    // The new factory's own reference is the caller's; its destructor clears gPluginFactory.
    // Should an allocation fail, the host gets no factory and nothing is kept.
    return withoutExceptions(nullptr, []() -> IPluginFactory* {
        IPtr<CPluginFactory> factory = owned(new Factory(factoryInfo));
        static const PClassInfo2 processorClass(processorID.toTUID(), PClassInfo::kManyInstances, kVstAudioEffectClass,
                                                identity::name, Vst::kDistributable, Vst::PlugType::kFxFilter, "",
                                                classVersion, sdkVersion);
        factory->registerClass(&processorClass, Processor::create);
        static const PClassInfo2 controllerClass(controllerID.toTUID(), PClassInfo::kManyInstances,
                                                 kVstComponentControllerClass, KALMORO_NAME " Controller", 0, "", "",
                                                 classVersion, sdkVersion);
        factory->registerClass(&controllerClass, Controller::create);
        gPluginFactory = factory;
        return factory.take();
    });
}
