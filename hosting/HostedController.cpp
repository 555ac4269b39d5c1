#include "hosting/HostedController.h"

#include "hosting/PluginModule.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cstdio>

using namespace Steinberg;

namespace {

int fail(const char* tool, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", tool, what);
    return 1;
}

int withController(const char* tool, IPluginFactory& factory, const std::function<int(Vst::IEditController*)>& work)
{
    auto* controller = static_cast<Vst::IEditController*>(
        PluginModule::createFirst(factory, kVstComponentControllerClass, Vst::IEditController::iid));
    if (!controller)
        return fail(tool, "the factory lists no controller class");
    int result = 1;
    Vst::HostApplication hostContext;
    if (controller->initialize(&hostContext) == kResultOk)
    {
        result = work(controller);
        controller->terminate();
    }
    else
    {
        fail(tool, "the controller did not initialize");
    }
    controller->release();
    return result;
}

} // namespace

int withHostedController(const char* tool, const std::string& bundle,
                         const std::function<int(Vst::IEditController*)>& work)
{
    PluginModule module(bundle);
    if (!module.isLoaded())
        return fail(tool, module.error().c_str());
    if (!module.enter())
        return fail(tool, "the module's entry failed");
    int result = 1;
    if (IPluginFactory* factory = module.getFactory())
    {
        result = withController(tool, *factory, work);
        factory->release();
    }
    else
    {
        fail(tool, "GetPluginFactory gave nothing");
    }
    module.exit();
    return result;
}
