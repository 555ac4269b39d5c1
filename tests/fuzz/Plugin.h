// The processor and its controller as a host holds them: made through their create functions,
// initialized, and terminated when they go.
#pragma once

#include "controller/Controller.h"
#include "processor/Processor.h"

struct Plugin
{
    Steinberg::IPtr<Steinberg::FUnknown> processorObject = Steinberg::owned(Processor::create(nullptr));
    Steinberg::FUnknownPtr<Steinberg::Vst::IComponent> component{processorObject};
    Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> audio{processorObject};
    Steinberg::IPtr<Steinberg::FUnknown> controllerObject = Steinberg::owned(Controller::create(nullptr));
    Steinberg::FUnknownPtr<Steinberg::Vst::IEditController> controller{controllerObject};

    Plugin()
    {
        component->initialize(nullptr);
        controller->initialize(nullptr);
    }
    ~Plugin()
    {
        controller->terminate();
        component->terminate();
    }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
};
