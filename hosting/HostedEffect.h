// One instance of a VST 3 effect hosted offline the way a host runs it: the processor and its
// controller created from the module's factory, initialized with a host context that makes
// messages and connected both ways, settings typed as text and read strictly, values set as a
// host's generic controls set them, saved states and .vstpreset files, then blocks of 32-bit
// or 64-bit audio.
#pragma once

#include "hosting/PluginModule.h"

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

    // The processor's class as the factory lists it (its class ID names the effect in preset files).
    const Steinberg::PClassInfo2& processorClass() const { return processorInfo; }

    // A writable parameter by its title, in any letter case.
    bool findParameter(const std::string& title, Steinberg::Vst::ParameterInfo& info, std::string& error);
    // A typed value, read strictly: a switch takes one of its position names in any letter case, a
    // dial a number within its range, optionally followed by its unit. Otherwise false, with
    // `error` saying what the parameter takes.
    bool readSetting(const Steinberg::Vst::ParameterInfo& info, const std::string& typed,
                     Steinberg::Vst::ParamValue& normalized, std::string& error);

    // A saved processor state; the controller follows it as it does when a project loads.
    bool loadState(std::vector<char> bytes);
    // The processor's state, as a host saves it in a project.
    bool saveState(std::vector<char>& bytes);
    // A .vstpreset file, loaded as a host loads one: its processor state into the processor and
    // the controller, its controller state (when it has one) into the controller. False, with
    // `error` set, for a file that is not a whole preset of this effect or that the effect refuses;
    // the instance may then hold part of it.
    bool loadPreset(std::vector<char> bytes, std::string& error);
    // The current setting as a .vstpreset file: processor state, controller state, and metadata
    // naming the preset `name`.
    bool savePreset(const std::string& name, std::vector<char>& bytes, std::string& error);

    // Buses, set-up and activation, then the settings as the host's parameter changes; 64-bit
    // samples with `doublePrecision`, 32-bit ones otherwise.
    bool start(int channels, double sampleRateHz, int maxBlockFrames, const std::vector<Setting>& settings,
               std::string& error, bool doublePrecision = false);
    // A block in the sample size started with.
    void process(float* const* inputs, float* const* outputs, int channels, int frames);
    void process(double* const* inputs, double* const* outputs, int channels, int frames);
    void stop();

    // A value set as a host's generic control sets it, at any time: on the controller, and while
    // the effect runs also as a change at the start of the next block.
    bool setParameter(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue normalized);
    // The controller, as the host's own views of the parameters read it.
    Steinberg::Vst::IEditController& editController() { return *controller; }

private:
    HostedEffect() = default;
    void process(Steinberg::Vst::AudioBusBuffers& in, Steinberg::Vst::AudioBusBuffers& out, int frames);

    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    Steinberg::PClassInfo2 processorInfo{};
    std::unique_ptr<Steinberg::Vst::HostApplication> hostContext; // not reference counted
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    bool connected = false;
    bool running = false;
    Steinberg::int32 sampleSize = Steinberg::Vst::kSample32;
    std::vector<Setting> nextBlockChanges; // set while running, for the next block (after a restart if need be)
};
