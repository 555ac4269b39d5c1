// The input as a script for the LV2 plug-in and, beside it, the VST 3 processor: a sample rate
// (any double), a layout, ports left unconnected or buffers shared in place, then blocks of any
// length with any port values between them (NaN, infinities, huge, any bits) and now and then a
// re-activation. The processor is fed the normalized values those port values map to, at the
// block's start, and started from them as a host starts a processor from values set before
// playback. Nothing may crash, and every output sample and the meter agree bit for bit. Now and
// then a state of random values, types and sizes is restored: a refused one changes nothing, and
// what is saved after it is always a look and a size the panel can show.
#include "fuzz/Require.h"
#include "lv2/EditorSetting.h"
#include "processor/Processor.h"
#include "support/Lv2Plugin.h"
#include "support/ProcessorHarness.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <lv2/state/state.h>

#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int maxFrames = 256;

float anyPortValue(FuzzedDataProvider& in)
{
    const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             3e38f,
                             -3e38f,
                             0.0f,
                             -0.0f,
                             1.0f,
                             0.5f};
    switch (in.ConsumeIntegralInRange(0, 3))
    {
    case 0: return special[in.ConsumeIntegralInRange<std::size_t>(0, std::size(special) - 1)];
    case 1:
    {
        const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    default: return in.ConsumeFloatingPointInRange(-30.0f, 9000.0f);
    }
}

double anyRate(FuzzedDataProvider& in)
{
    const double rates[] = {44100, 48000, 96000,  8000, 7999,
                            1,     0,     -48000, 1e12, std::numeric_limits<double>::quiet_NaN()};
    const std::size_t pick = in.ConsumeIntegralInRange<std::size_t>(0, std::size(rates));
    return pick < std::size(rates) ? rates[pick] : in.ConsumeFloatingPoint<double>();
}

// A state as a host hands it to restore: for each of the plug-in's keys, maybe a value of any
// type and size.
testhost::StateStore randomState(FuzzedDataProvider& in, const lv2editor::Urids& u)
{
    testhost::StateStore store;
    for (LV2_URID key : {u.look, u.zoom})
    {
        const std::uint32_t types[] = {u.atomInt, u.atomDouble, u.atomObject};
        const std::size_t sizes[] = {4, 8, 0, 3};
        const bool present = in.ConsumeBool();
        const std::uint32_t type = types[in.ConsumeIntegralInRange<std::size_t>(0, 2)];
        std::vector<std::uint8_t> bytes =
            in.ConsumeBytes<std::uint8_t>(sizes[in.ConsumeIntegralInRange<std::size_t>(0, 3)]);
        if (present)
            store[key] = {std::move(bytes), type};
    }
    return store;
}

// What a save holds: the look and the zoom, each once, as a plain value.
Mini::PanelSetting saved(const LV2_State_Interface& state, LV2_Handle instance, const lv2editor::Urids& u)
{
    testhost::StateStore store;
    testhost::saveState(state, instance, store);
    const std::optional<Mini::PanelSetting> s = testhost::settingIn(store, u);
    require(store.size() == 2 && s.has_value(), "a save holds the look and the size, each once");
    return *s;
}

struct Vst3Side
{
    IPtr<FUnknown> object = owned(Processor::create(nullptr));
    FUnknownPtr<IComponent> component{object};
    FUnknownPtr<IAudioProcessor> audio{object};

    Vst3Side(int channels, double rateHz)
    {
        component->initialize(nullptr);
        SpeakerArrangement a = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
        audio->setBusArrangements(&a, 1, &a, 1);
        ProcessSetup setup{kRealtime, kSample32, maxFrames, rateHz};
        audio->setupProcessing(setup);
        component->setActive(true);
    }
    ~Vst3Side() { component->terminate(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const double rateHz = anyRate(in);
    const lv2port::Layout& layout = in.ConsumeBool() ? lv2port::stereo : lv2port::mono;
    const int channels = layout.channels;
    testhost::UridMap map;
    const LV2_Feature* features[] = {&map.feature, nullptr};
    testhost::Lv2Plugin lv2(layout, rateHz, maxFrames, features);
    const lv2editor::Urids urids(map.map);
    const auto* state = static_cast<const LV2_State_Interface*>(lv2.descriptor->extension_data(LV2_STATE__interface));
    Vst3Side vst3(channels, rateHz);

    // Ports the host leaves unconnected (a control port then keeps its last value, or the table's
    // default), and outputs that share their input's buffer.
    const auto unconnected = in.ConsumeIntegral<std::uint16_t>();
    const auto inPlace = in.ConsumeIntegral<std::uint8_t>();
    for (std::uint32_t id = 0; id < paramCount; ++id)
        if (unconnected & (1u << id))
            lv2.connect(lv2port::firstParam + id, nullptr);
    const bool meterConnected = !(unconnected & (1u << 11));
    if (!meterConnected)
        lv2.connect(lv2port::meter, nullptr);
    testhost::Block<float> block(maxFrames, channels, channels);
    for (int c = 0; c < channels; ++c)
    {
        if (unconnected & (1u << (12 + c)))
        {
            lv2.connect(lv2port::audioIn(layout, c), nullptr);
            block.inPointers[c] = nullptr;
        }
        if (inPlace & (1u << c))
        {
            lv2.connect(lv2port::audioOut(layout, c), lv2.in[c].data());
            block.outPointers[c] = block.inPointers[c] ? block.inPointers[c] : block.outPointers[c];
        }
    }
    auto lv2Output = [&](int c) -> const float* {
        return (inPlace & (1u << c)) ? lv2.in[c].data() : lv2.out[c].data();
    };
    auto vst3Output = [&](int c) -> const float* { return block.outPointers[c]; };

    bool starting = true;
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step)
    {
        const auto changes = in.ConsumeIntegralInRange(0, 4);
        for (int k = 0; k < changes; ++k)
            lv2.controls[in.ConsumeIntegralInRange<std::uint32_t>(0, paramCount - 1)] = anyPortValue(in);
        if (in.ConsumeIntegralInRange(0, 15) == 0)
        {
            lv2.descriptor->activate(lv2.handle);
            vst3.component->setActive(false);
            vst3.component->setActive(true);
            starting = true;
        }
        if (in.ConsumeIntegralInRange(0, 7) == 0)
        {
            const Mini::PanelSetting before = saved(*state, lv2.handle, urids);
            if (testhost::restoreState(*state, lv2.handle, randomState(in, urids)) != LV2_STATE_SUCCESS)
            {
                const Mini::PanelSetting after = saved(*state, lv2.handle, urids);
                require(after.look == before.look && Mini::sameBits(after.zoom, before.zoom),
                        "a refused state changes nothing");
            }
            const Mini::PanelSetting now = saved(*state, lv2.handle, urids);
            require(now.valid(), "the look and size saved are always valid");
        }
        const int frames = in.ConsumeIntegralInRange(0, maxFrames);
        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < frames; ++n)
            {
                const float x = in.ConsumeFloatingPointInRange(-1.0f, 1.0f);
                lv2.in[c][n] = x;
                if (block.inPointers[c])
                    block.inPointers[c][n] = x;
            }

        block.changes->clear();
        for (std::uint32_t id = 0; id < paramCount; ++id)
            if (!(unconnected & (1u << id)))
                block.changes->point(id, 0, lv2port::normalized(id, lv2.controls[id]));
        if (starting)
        {
            block.data.numSamples = 0;
            block.run(*vst3.audio);
            vst3.audio->setProcessing(false);
            vst3.audio->setProcessing(true);
            starting = false;
        }
        block.data.numSamples = frames;
        lv2.meter = -1.0f;
        lv2.run(static_cast<std::uint32_t>(frames));
        block.run(*vst3.audio);

        for (int c = 0; c < channels; ++c)
            if (vst3Output(c))
                require(std::memcmp(lv2Output(c), vst3Output(c), sizeof(float) * static_cast<std::size_t>(frames)) == 0,
                        "the LV2 plug-in's output is the processor's, bit for bit");
        if (meterConnected && frames > 0)
            require(block.reports->count == 1 && lv2.meter == static_cast<float>(block.reports->queues[0].values[0]),
                    "the meter port holds the processor's meter point");
        if (meterConnected)
            require(lv2.meter >= 0.0f && lv2.meter <= 1.0f, "the meter port is written every block, in [0, 1]");
    }
    return 0;
}
