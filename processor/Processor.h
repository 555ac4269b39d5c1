// The audio processor component: buses, set-up, sample-accurate parameter intake, bypass, the
// control meter report and the state stream. The signal path itself is SweepFilter; this class
// only moves host data in and out of it.
//
// Threads: process runs on the host's audio thread; the state, set-up, activation and message
// calls may come from any other threads, several at once, even while a block is running. Only
// process touches the parameter values and the filter. The other calls reach them through
// atomics and hand-offs that process picks up at the start of its next call, so the audio side
// never waits; among themselves those calls are serialised by one lock that the audio thread
// never takes. setProcessing, which a host may call on its audio thread, takes no lock either.
//
// Parameter values arrive in two ways. While the processor processes, the host's parameter
// queues bring them, sample-accurately. At any other time (not set up, inactive, active but not
// processing) no block runs, so the controller's edit messages bring them instead: the values
// the editor or the host set then reach the saved state, and processing starts from them.
#pragma once

#include "dsp/SweepFilter.h"
#include "params/Mini.h"
#include "processor/Handoff.h"

#include "public.sdk/source/vst/vstaudioeffect.h"

#include <atomic>
#include <cstdint>
#include <mutex>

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

    // The controller's edit messages: kResultOk for a well-formed one, whose value is taken
    // while the processor does not process (while it does, the host's queues carry the value);
    // kResultFalse for a malformed one. Any other message as answerMessage answers it.
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) SMTG_OVERRIDE;

    // Queues gathered per block; any beyond this many are ignored for that block.
    static constexpr int maxParamQueues = 128;

private:
    // A set of values and the number of the hand-over (a loaded state or an edit taken while
    // not processing) it goes back to (0: none yet).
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
    // Host side, under hostSide: the values getState saves, the newest of the audio thread's
    // and those handed over since.
    const ParamValues& currentValues();
    // Host side, under hostSide: values that replace the audio thread's at its next block.
    void handOver(const ParamValues& values);
    // Host side: the processing ended, or has not begun.
    void stopped();
    // Host side: process runs, or may run at any moment.
    bool isProcessing() const;
    // Audio thread: the state loaded and the requests made since the last call.
    void takeHostRequests();
    template <typename Sample> void processAudio(Steinberg::Vst::ProcessData& data);

    // Audio thread only.
    ParamValues targets = Mini::defaults(); // latest host values, clamped and snapped on arrival
    dsp::SweepFilter filter;
    std::uint64_t appliedLoad = 0;

    // Serialises the host-side calls: setState, getState, notify, setActive, setupProcessing.
    // Each hand-off below has one writer and one reader, and the host side's end of each is
    // taken only under this lock.
    std::mutex hostSide;
    // setState and edits -> audio thread: each accepted stream or taken edit, numbered.
    dsp::Handoff<Snapshot> loads{{Mini::defaults(), 0}};
    // audio thread -> getState and edits: the targets at the end of every block.
    dsp::Handoff<Snapshot> published{{Mini::defaults(), 0}};
    // Under hostSide: the newest values handed over.
    Snapshot lastLoad{Mini::defaults(), 0};

    std::atomic<unsigned> requests{0};
    std::atomic<double> requestedRateHz{0.0};
    std::atomic<Steinberg::uint32> tailSamples;
    // Whether the processor processes: switched on by setProcessing(true), or a block ran since
    // processing last stopped (some hosts never call setProcessing). Both fall at a stop:
    // setProcessing(false), setActive, setupProcessing. Every stop counts one more in `stops`;
    // a block records the count as it begins, so a block still running when a stop lands does
    // not count as one after it.
    std::atomic<bool> processingOn{false};
    std::atomic<std::uint32_t> stops{0};
    std::atomic<std::uint32_t> blockBegunUnder{noBlockYet};
    static constexpr std::uint32_t noBlockYet = 0xFFFFFFFFu;
};
