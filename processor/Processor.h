// The audio processor component: the VST 3 layer over the engine. It owns the buses, turns the
// host's parameter queues and ProcessData into an engine block, reports the engine's meter as an
// output parameter point and keeps the state stream.
//
// Threads: process runs on the host's audio thread; the state, set-up, activation and message
// calls may come from any other threads, several at once, even while a block is running. They
// reach the engine through its hand-over (engine/Engine.h) and are serialised among themselves
// by one lock that the audio thread never takes. setProcessing, which a host may call on its
// audio thread, takes no lock either.
//
// Parameter values arrive in two ways. While the processor processes, the host's parameter
// queues bring them, sample-accurately. At any other time (not set up, inactive, active but not
// processing) no block runs, so the controller's edit messages bring them instead: the values
// the editor or the host set then reach the saved state, and processing starts from them.
#pragma once

#include "engine/Engine.h"
#include "params/Mini.h"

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
    // IProcessContextRequirements, which the base class answers in queryInterface: no flags.
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() SMTG_OVERRIDE;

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
    // Host side: the processing ended, or has not begun.
    void stopped();
    // Host side: process runs, or may run at any moment.
    bool isProcessing() const;
    template <typename Sample> void processAudio(Steinberg::Vst::ProcessData& data);

    engine::Engine effect;
    // Serialises the host-side calls: setState, getState, notify, setActive, setupProcessing
    // (the engine's load and values, and the base class's set-up).
    std::mutex hostSide;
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
