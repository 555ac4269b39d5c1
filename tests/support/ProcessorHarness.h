// Drives a processor through the VST 3 interfaces a host uses: one set-up, then blocks of real
// ProcessData with parameter changes in and out.
#pragma once

#include "support/HostDoubles.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <memory>
#include <vector>

namespace testhost {

template <typename Sample> struct Block
{
    int frames;
    std::vector<std::vector<Sample>> in, out;
    std::vector<Sample*> inPointers, outPointers;
    Steinberg::Vst::AudioBusBuffers inBus{}, outBus{};
    std::unique_ptr<ParameterChanges> changes = std::make_unique<ParameterChanges>();
    std::unique_ptr<ParameterChanges> reports = std::make_unique<ParameterChanges>();
    Steinberg::Vst::ProcessData data{};

    Block(int numFrames, int inChannels, int outChannels, Sample outFill = Sample(-99))
        : frames(numFrames), in(inChannels, std::vector<Sample>(numFrames)),
          out(outChannels, std::vector<Sample>(numFrames, outFill))
    {
        for (auto& c : in)
            inPointers.push_back(c.data());
        for (auto& c : out)
            outPointers.push_back(c.data());
        inBus.numChannels = inChannels;
        outBus.numChannels = outChannels;
        outBus.silenceFlags = ~0ull;
        if constexpr (sizeof(Sample) == 8)
        {
            inBus.channelBuffers64 = inPointers.data();
            outBus.channelBuffers64 = outPointers.data();
            data.symbolicSampleSize = Steinberg::Vst::kSample64;
        }
        else
        {
            inBus.channelBuffers32 = inPointers.data();
            outBus.channelBuffers32 = outPointers.data();
            data.symbolicSampleSize = Steinberg::Vst::kSample32;
        }
        data.processMode = Steinberg::Vst::kRealtime;
        data.numSamples = numFrames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = changes.get();
        data.outputParameterChanges = reports.get();
    }

    void run(Steinberg::Vst::IAudioProcessor& p)
    {
        outBus.silenceFlags = ~0ull;
        reports->clear();
        p.process(data);
    }
};

} // namespace testhost
