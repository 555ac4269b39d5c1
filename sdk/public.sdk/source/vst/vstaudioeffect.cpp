/*
 * Supplies the default bus handling and set-up that a concrete audio processor builds on. The
 * derived class adds its buses, whose index is their position in order of adding, and the host
 * then reads or changes their arrangements through the same lists. The set-up is accepted only if
 * the virtual canProcessSampleSize agrees, so overriding that one method also changes what
 * setupProcessing takes.
 */
#include "public.sdk/source/vst/vstaudioeffect.h"

namespace Steinberg {
namespace Vst {

AudioEffect::AudioEffect()
{
    // These values stand until a setupProcessing call succeeds.
    processSetup.processMode = kRealtime;
    processSetup.symbolicSampleSize = kSample32;
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.sampleRate = 44100.0;
}

namespace {

// The false tells IPtr not to add a reference: the list takes over the one from new. The returned
// pointer is borrowed and stays good only while the list, or another reference, holds the bus.
template <typename BusType> BusType* append(BusList& list, BusType* bus)
{
    list.push_back(IPtr<Vst::Bus>(bus, false));
    return bus;
}

// Null for an index outside the list, and also when the bus there is not of the requested type,
// since FCast checks the type at run time.
template <typename BusType> BusType* busAt(BusList& list, int32 index)
{
    if (index < 0 || index >= static_cast<int32>(list.size()))
        return nullptr;
    return FCast<BusType>(list.at(index));
}

} // namespace

AudioBus* AudioEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
    return append(audioInputs, new AudioBus(name, busType, flags, arr));
}

AudioBus* AudioEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
    return append(audioOutputs, new AudioBus(name, busType, flags, arr));
}

AudioBus* AudioEffect::getAudioInput(int32 index) { return busAt<AudioBus>(audioInputs, index); }
AudioBus* AudioEffect::getAudioOutput(int32 index) { return busAt<AudioBus>(audioOutputs, index); }

EventBus* AudioEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    return append(eventInputs, new EventBus(name, busType, flags, channels));
}

EventBus* AudioEffect::addEventOutput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    return append(eventOutputs, new EventBus(name, busType, flags, channels));
}

EventBus* AudioEffect::getEventInput(int32 index) { return busAt<EventBus>(eventInputs, index); }
EventBus* AudioEffect::getEventOutput(int32 index) { return busAt<EventBus>(eventOutputs, index); }

tresult PLUGIN_API AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts)
{
    // The default accepts any request that names one arrangement per existing audio bus.
    if (numIns < 0 || numOuts < 0 || numIns != static_cast<int32>(audioInputs.size()) ||
        numOuts != static_cast<int32>(audioOutputs.size()))
        return kResultFalse;
    // A null array is fine when its count is 0, as for an effect without inputs. This is the last
    // check before the first change, so a refused request leaves every bus as it was.
    if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
        return kInvalidArgument;
    // The cast result is used unchecked, which relies on the audio lists holding only AudioBus
    // objects, as addAudioInput and addAudioOutput put there.
    for (int32 i = 0; i < numIns; ++i)
        FCast<AudioBus>(audioInputs.at(i))->setArrangement(inputs[i]);
    for (int32 i = 0; i < numOuts; ++i)
        FCast<AudioBus>(audioOutputs.at(i))->setArrangement(outputs[i]);
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    BusList* list = getBusList(kAudio, dir);
    AudioBus* bus = list ? busAt<AudioBus>(*list, index) : nullptr;
    // Covers both a missing list and a bad index; arr is then left untouched.
    if (!bus)
        return kInvalidArgument;
    arr = bus->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API AudioEffect::setupProcessing(ProcessSetup& setup)
{
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    // Reached only for an accepted sample size, so a refusal keeps the previous set-up whole.
    processSetup = setup;
    return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
