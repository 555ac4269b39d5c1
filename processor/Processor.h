// The audio processor component: buses, set-up, sample-accurate parameter intake, bypass, the
// control meter report and the state stream. The signal path itself is SweepFilter; this class
// only moves host data in and out of it.
//
// Threads: process runs on the host's audio thread, everything else may come from another
// thread (the host's UI thread) at any moment, even while a block is running. Only process
// touches the parameter values and the filter; the other calls reach them through atomics that
// process picks up at the start of its next call, so the audio side never waits.
#pragma once

#include "dsp/SweepFilter.h"
#include "params/Mini.h"
#include "processor/Handoff.h"

#include "public.sdk/source/vst/vstaudioeffect.h"

#include <atomic>
#include <cstdint>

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

    // Guards for arguments the SDK base classes take on trust.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) SMTG_OVERRIDE;

    // Queues gathered per block; any beyond this many are ignored for that block.
    static constexpr int maxParamQueues = 128;

private:
    // A set of values and the number of the setState call it goes back to (0: none yet).
    struct Snapshot
    {
        ParamValues values;
        std::uint64_t loadNumber;
    };

    // What setupProcessing, setActive and setProcessing ask of the audio thread.
    enum Request : unsigned
    {
        newSampleRate = 1,
        resetSignalPath = 2,
    };

    void request(unsigned what);
    // Audio thread: the state loaded and the requests made since the last call.
    void takeHostRequests();
    template <typename Sample> void processAudio(Steinberg::Vst::ProcessData& data);

    // Audio thread only.
    ParamValues targets = Mini::defaults(); // latest host values, clamped and snapped on arrival
    dsp::SweepFilter filter;
    std::uint64_t appliedLoad = 0;

    // setState -> audio thread: each accepted stream, numbered.
    dsp::Handoff<Snapshot> loads{{Mini::defaults(), 0}};
    // audio thread -> getState: the targets at the end of every block.
    dsp::Handoff<Snapshot> published{{Mini::defaults(), 0}};
    // Caller of setState and getState only: the newest stream accepted.
    Snapshot lastLoad{Mini::defaults(), 0};

    std::atomic<unsigned> requests{0};
    std::atomic<double> requestedRateHz{0.0};
    // A block longer than the host announced in setupProcessing is refused: its buffers were
    // sized for the announced length. Starts at the base's default announcement.
    std::atomic<Steinberg::int32> maxBlockFrames{processSetup.maxSamplesPerBlock};
};
