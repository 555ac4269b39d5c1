// The processor and its controller as a host holds them: made through their create functions,
// initialized with a host context that makes messages, connected both ways, and disconnected and
// terminated when they go.
#pragma once

#include "controller/Controller.h"
#include "processor/Processor.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

struct Plugin
{
    Steinberg::Vst::HostApplication hostApp; // not reference counted: it outlives both objects
    Steinberg::IPtr<Steinberg::FUnknown> processorObject = Steinberg::owned(Processor::create(nullptr));
    Steinberg::FUnknownPtr<Steinberg::Vst::IComponent> component{processorObject};
    Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> audio{processorObject};
    Steinberg::IPtr<Steinberg::FUnknown> controllerObject = Steinberg::owned(Controller::create(nullptr));
    Steinberg::FUnknownPtr<Steinberg::Vst::IEditController> controller{controllerObject};
    Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> componentPoint{processorObject};
    Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> controllerPoint{controllerObject};

    Plugin()
    {
        component->initialize(&hostApp);
        controller->initialize(&hostApp);
        componentPoint->connect(controllerPoint);
        controllerPoint->connect(componentPoint);
    }
    ~Plugin()
    {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
        controller->terminate();
        component->terminate();
    }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // The concrete controller, for the edits its editor makes.
    Controller& editor() { return *static_cast<Controller*>(controller.get()); }
};
