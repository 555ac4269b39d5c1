// One instance of a VST 3 effect hosted offline the way a host runs it: the processor and its
// controller created from the module's factory and connected, settings typed as text through
// the controller, a saved processor state, then blocks of 32-bit audio.
#pragma once

#include "render/PluginModule.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Steinberg::Vst {
class HostApplication;
}

class HostedEffect
{
public:
    using Setting = std::pair<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue>;

    // The module must have been entered. Null, with `error` set, when it offers no effect.
    static std::unique_ptr<HostedEffect> create(PluginModule& module, std::string& error);
    ~HostedEffect();

    // A writable parameter by its title, in any letter case.
    bool findParameter(const std::string& title, Steinberg::Vst::ParamID& id, std::string& error);
    // The controller's own text entry.
    bool parseValue(Steinberg::Vst::ParamID id, const std::string& text, Steinberg::Vst::ParamValue& normalized);
    // A saved processor state; the controller follows it as it does when a project loads.
    bool loadState(std::vector<char> bytes);

    // Buses, set-up and activation, then the settings as the host's parameter changes.
    bool start(int channels, double sampleRateHz, int maxBlockFrames, const std::vector<Setting>& settings,
               std::string& error);
    void process(float* const* inputs, float* const* outputs, int channels, int frames);
    void stop();

private:
    HostedEffect() = default;

    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    std::unique_ptr<Steinberg::Vst::HostApplication> hostContext; // not reference counted
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    bool connected = false;
    bool running = false;
};
