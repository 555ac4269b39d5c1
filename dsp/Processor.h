// The audio processor component: buses, set-up, sample-accurate parameter intake, bypass, the
// control meter report and the state stream. The signal path itself is SweepFilter; this class
// only moves host data in and out of it.
#pragma once

#include "dsp/SweepFilter.h"
#include "params/Mini.h"

#include "public.sdk/source/vst/vstaudioeffect.h"

class Processor : public Steinberg::Vst::AudioEffect
{
public:
    Processor();

    static Steinberg::FUnknown* create(void* context);

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE;

    // Queues gathered per block; any beyond this many are ignored for that block.
    static constexpr int maxParamQueues = 128;

private:
    void resetDspState();
    template <typename Sample> void processAudio(Steinberg::Vst::ProcessData& data);

    ParamValues targets = Mini::defaults(); // latest host values, clamped and snapped on arrival
    dsp::SweepFilter filter;
};
