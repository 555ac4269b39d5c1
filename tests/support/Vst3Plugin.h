// The processor and its controller as a host holds them: made through their create functions,
// initialized with a host context (one that makes messages lets them talk), connected both
// ways, and disconnected and terminated when they go. The VST 3 counterpart of Lv2Plugin.h.
#pragma once

#include "controller/Controller.h"
#include "processor/Processor.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace testhost {

struct Vst3Plugin
{
    Steinberg::IPtr<Steinberg::FUnknown> processorObject = Steinberg::owned(Processor::create(nullptr));
    Steinberg::FUnknownPtr<Steinberg::Vst::IComponent> component{processorObject};
    Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> audio{processorObject};
    Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> componentPoint{processorObject};
    // The concrete controller: the host's interfaces, and the edits its editor makes.
    Steinberg::IPtr<Controller> controller = Steinberg::owned(
        static_cast<Controller*>(static_cast<Steinberg::Vst::IEditController*>(Controller::create(nullptr))));
    Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> controllerPoint{
        static_cast<Steinberg::Vst::IEditController*>(controller.get())};
    // What each initialize and connect answered, in the order a host makes them.
    Steinberg::tresult componentInitialized, controllerInitialized, connectedToController, connectedToComponent;

    explicit Vst3Plugin(Steinberg::FUnknown* hostContext)
        : componentInitialized(component->initialize(hostContext)),
          controllerInitialized(controller->initialize(hostContext)),
          connectedToController(componentPoint->connect(controllerPoint)),
          connectedToComponent(controllerPoint->connect(componentPoint))
    {}
    ~Vst3Plugin()
    {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
        controller->terminate();
        component->terminate();
    }
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;
};

// The host context, before the plug-in that it outlives (it is not reference counted).
struct HostContext
{
    Steinberg::Vst::HostApplication hostApp;
};

// A plug-in with a host context of its own.
struct HostedVst3Plugin : HostContext, Vst3Plugin
{
    HostedVst3Plugin() : Vst3Plugin(&hostApp) {}
};

} // namespace testhost
