/*
 * Builds the shared test signal, drives the processor and the plain filter over it, and checks
 * that the two give the same bits. Both rigs convert the one cached signal to their own sample
 * size when constructed, so later runs only move pointers into it. The processor receives
 * parameter changes as queued points with offsets inside a block, while the plain filter has its
 * targets set directly, so the check cuts each block at those points. The first difference ends
 * the check and comes back as text.
 */
#include "bench/processor/SideBySide.h"

#include "params/Mini.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace sidebyside {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double signalSeconds = 4.0;

// Rounds to float or copies doubles unchanged. Both rigs and the check's dry copy go through here,
// so they start from identical samples.
template <typename Sample> void convert(const std::vector<double>& from, std::vector<Sample>& to)
{
    to.assign(from.begin(), from.end());
}

} // namespace

const char* nameOf(Setting setting) { return setting == Setting::Manual ? "Manual" : "Default"; }

// The static local is filled on the first call and kept until the program ends. It holds 4.0 *
// 48000 = 192000 frames, exactly 375 blocks of 512, so stepping by whole blocks and wrapping to 0
// never runs past the end.
const StereoSignal& StereoSignal::shared()
{
    static const StereoSignal signal = [] {
        StereoSignal s;
        const int frames = static_cast<int>(signalSeconds * sampleRateHz);
        s.left.resize(frames);
        s.right.resize(frames);
        const double bassHz[] = {55.0, 65.41, 49.0, 73.42}; // a bass line, one note per half second
        const double pluckHz[] = {440.0, 523.25, 659.26, 587.33, 392.0, 493.88, 698.46, 329.63};
        std::uint32_t noise = 12345u;
        for (int n = 0; n < frames; ++n)
        {
            const double t = n / sampleRateHz;
            // Integer division picks the note: n = 60000 gives 60000 / 24000 = 2, so 49.0 Hz. The
            // line repeats after 96000 frames.
            const double bass = bassHz[(n / 24000) % 4];
            const double phaseA = t * bass, phaseB = t * bass * 1.006;
            const double sawA = 2.0 * (phaseA - std::floor(phaseA)) - 1.0;
            const double sawB = 2.0 * (phaseB - std::floor(phaseB)) - 1.0;
            const double sinceNote = (n % 12000) / sampleRateHz; // a pluck every quarter second
            const double pluck = std::exp(-6.0 * sinceNote) * std::sin(2.0 * pi * pluckHz[(n / 12000) % 8] * sinceNote);
            // Unsigned arithmetic wraps modulo 2^32, and the fixed seed repeats the same noise in
            // every run. The top 24 bits over 2^24 put hiss between -0.5 and just under 0.5.
            noise = noise * 1664525u + 1013904223u;
            const double hiss = (noise >> 8) / 16777216.0 - 0.5;
            s.left[n] = 0.18 * sawA + 0.12 * sawB + 0.25 * pluck + 0.01 * hiss;
            s.right[n] = 0.12 * sawA + 0.18 * sawB + 0.2 * pluck - 0.01 * hiss;
        }
        return s;
    }();
    return signal;
}

// A ratio above 1 means production takes longer than plain. With no rows only the heading is
// printed.
void printTable(const std::vector<Figures>& rows)
{
    std::printf("\n%-16s %20s %16s %20s\n", "setting", "production ns/frame", "plain ns/frame", "production / plain");
    for (const Figures& f : rows)
    {
        char label[32];
        std::snprintf(label, sizeof label, "%s %d-bit", nameOf(f.setting), f.bits);
        std::printf("%-16s %20.2f %16.2f %20.3f\n", label, f.productionNs, f.plainNs, f.productionNs / f.plainNs);
    }
}

// --- production --------------------------------------------------------------------------------

template <typename Sample> ProductionRig<Sample>::ProductionRig(Setting setting) : processor(new Processor)
{
    const StereoSignal& signal = StereoSignal::shared();
    convert(signal.left, in[0]);
    convert(signal.right, in[1]);

    // VST 3 expects this order: buses and setup while inactive, then active, then processing. The
    // setup announces blocks of at most blockFrames, so run() must stay within that.
    processor->initialize(nullptr);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    processor->setBusArrangements(&stereo, 1, &stereo, 1);
    ProcessSetup setup{kRealtime, sizeof(Sample) == 8 ? kSample64 : kSample32, blockFrames, sampleRateHz};
    processor->setupProcessing(setup);
    processor->setActive(true);
    processor->setProcessing(true);

    // Queued at offset 0 and left pending, since nothing is processed until the first run().
    if (setting == Setting::Manual)
        block.changes->point(Mini::Mode, 0, 0.0); // arrives with the first block
}

template <typename Sample> ProductionRig<Sample>::~ProductionRig()
{
    // Undoes the constructor's steps in reverse. The object is reference counted, so it is
    // released, not deleted.
    processor->setProcessing(false);
    processor->setActive(false);
    processor->terminate();
    processor->release();
}

template <typename Sample> void ProductionRig<Sample>::run(int frame, int frames)
{
    // The block reads straight from the converted signal, so timed runs include no input copy.
    block.inPointers[0] = in[0].data() + frame;
    block.inPointers[1] = in[1].data() + frame;
    block.data.numSamples = frames;
    block.run(*processor);
    // Without this the same points would be sent again with the next block.
    block.changes->clear();
}

template <typename Sample> double ProductionRig<Sample>::reportedMeter() const
{
    const testhost::ParameterChanges& reports = *block.reports;
    for (int i = 0; i < reports.count; ++i)
        if (reports.queues[i].id == Mini::ControlMeter && reports.queues[i].count > 0)
            return reports.queues[i].values[0];
    // NaN cannot be mistaken for a numeric meter value, so a missing report shows up in the check
    // as a difference.
    return std::numeric_limits<double>::quiet_NaN();
}

// --- plain -------------------------------------------------------------------------------------

template <typename Sample> PlainRig<Sample>::PlainRig(Setting setting)
{
    const StereoSignal& signal = StereoSignal::shared();
    convert(signal.left, in[0]);
    convert(signal.right, in[1]);
    // run() writes from index 0 of these buffers, so one call may cover at most blockFrames.
    for (auto& channel : out)
        channel.resize(blockFrames);
    filter.setup(sampleRateHz);
    filter.reset();
    if (setting == Setting::Manual)
        filter.targets[Mini::Mode] = 0.0;
}

template <typename Sample> void PlainRig<Sample>::run(int frame, int frames)
{
    const Sample* in0 = in[0].data() + frame;
    const Sample* in1 = in[1].data() + frame;
    Sample* out0 = out[0].data();
    Sample* out1 = out[1].data();
    for (int k = 0; k < frames; ++k)
    {
        // Widened before adding, so that float input is also summed in double; a float sum could
        // round differently and break bit identity.
        const double y = filter.processSample((static_cast<double>(in0[k]) + static_cast<double>(in1[k])) * 0.5);
        out0[k] = out1[k] = static_cast<Sample>(y);
    }
}

// --- bit identity ------------------------------------------------------------------------------

namespace {

// A parameter change at a frame counted from the start of the check, not of a block. The value is
// raw, as a host would send it.
struct Point
{
    int frame;
    Mini::ParamId id;
    double value;
};

// Both settings visit every parameter; the default one also crosses both cutoff limits, changes
// several times inside one block, and sends values a host should not send.
const std::vector<Point>& scheduleFor(Setting setting)
{
    // Entries must stay in ascending frame order, because the check walks them with a single
    // index.
    static const std::vector<Point> lfo{
        {6000, Mini::Centre, 0.7},
        {9000, Mini::Depth, 1.0},
        {9000, Mini::Resonance, 0.9},
        {15000, Mini::Waveform, 0.5},
        {20000, Mini::Range, 1.0},
        {26000, Mini::Input, 1.0},
        {26000, Mini::Output, 0.0},
        {26000, Mini::Blend, 1.0},
        {30000, Mini::Centre, 1.0},
        {40000, Mini::Centre, 0.0},
        {50000, Mini::Waveform, 1.0},
        {50000, Mini::Rate, 1.0},
        {56001, Mini::Bypass, 1.0},
        {60007, Mini::Bypass, 0.0},
        {62000, Mini::Mode, 0.0},
        {70000, Mini::Mode, 1.0},
        {75000, Mini::Centre, 1.7},
        {75000, Mini::Depth, -0.2},
        {75000, Mini::Resonance, std::nan("")},
        {75000, Mini::Waveform, 0.3},
        {75000, Mini::Range, 0.49},
        {85000, Mini::Blend, 0.0},
        {90000, Mini::Centre, 0.5},
        {90000, Mini::Depth, 0.4},
        {90000, Mini::Resonance, 0.27},
        {90000, Mini::Blend, 0.65},
        {90000, Mini::Input, 0.6666666666666666},
        {90000, Mini::Output, 0.8},
        {90000, Mini::Rate, 0.3},
        {100001, Mini::Centre, 0.55},
        {100003, Mini::Centre, 0.6},
        {100100, Mini::Centre, 0.45},
        {100100, Mini::Rate, 0.9},
        {101000, Mini::ControlMeter, 0.0},
        {110000, Mini::Waveform, 0.0},
    };
    // Also in ascending frame order. The rig's constructor has already set Mode to 0, so the LFO
    // runs only from 60000 to 70000.
    static const std::vector<Point> manual{
        {5000, Mini::Centre, 0.9},  {10000, Mini::Resonance, 1.0}, {10000, Mini::Input, 0.2},
        {20000, Mini::Centre, 0.1}, {20000, Mini::Depth, 1.0},     {30000, Mini::Blend, 1.0},
        {30000, Mini::Output, 1.0}, {40000, Mini::Range, 1.0},     {40000, Mini::Waveform, 1.0},
        {50000, Mini::Bypass, 1.0}, {52000, Mini::Bypass, 0.0},    {60000, Mini::Mode, 1.0},
        {70000, Mini::Mode, 0.0},   {80000, Mini::Centre, 0.0},    {90000, Mini::Centre, 1.0},
        {90000, Mini::Depth, 0.0},
    };
    return setting == Setting::Manual ? manual : lfo;
}

// 144000 frames, past the last scheduled point. The final block may overrun this by up to 511
// frames, still inside the 192000 of the signal.
constexpr int checkFrames = 3 * static_cast<int>(sampleRateHz);
// Block sizes cycled through by the check, so points fall at every kind of offset.
constexpr int checkBlockSizes[] = {512, 512, 480, 1, 64, 512, 300, 17};

template <typename Sample> std::string mismatchIn(Setting setting)
{
    ProductionRig<Sample> production(setting);
    PlainRig<Sample> plain(setting);
    const StereoSignal& signal = StereoSignal::shared();
    const std::vector<Point>& schedule = scheduleFor(setting);
    std::vector<Sample> dry[2];
    convert(signal.left, dry[0]);
    convert(signal.right, dry[1]);

    std::size_t next = 0;
    int block = 0;
    for (int frame = 0; frame < checkFrames; ++block)
    {
        const int frames = checkBlockSizes[block % std::size(checkBlockSizes)];
        const int start = frame % signal.frames();
        // Looks ahead from next without advancing it; the plain loop below consumes the same
        // points. The block from 5820 to 6300 gets the point at 6000 as offset 180.
        for (std::size_t i = next; i < schedule.size() && schedule[i].frame < frame + frames; ++i)
            production.changes().point(schedule[i].id, schedule[i].frame - frame, schedule[i].value);
        production.run(start, frames);

        // The plain filter in segments between the points; bypassed frames expect the dry input.
        for (int k = 0; k < frames;)
        {
            // Production gets the raw value, the plain filter the cleaned one. Ids that are not
            // parameters are skipped here, as they must not index the targets.
            for (; next < schedule.size() && schedule[next].frame == frame + k; ++next)
                if (Mini::isParam(schedule[next].id))
                    plain.filter.targets[schedule[next].id] = Mini::cleaned(schedule[next].id, schedule[next].value);
            // next now lies beyond frame + k, so end is greater than k and the loop advances. In
            // the block from 5820 the segments are 0 to 180 and 180 to 480.
            const int end =
                next < schedule.size() && schedule[next].frame < frame + frames ? schedule[next].frame - frame : frames;
            plain.run(start + k, end - k);
            // Targets change only at segment starts, so one test covers the segment. The plain
            // filter has run regardless, which keeps its state and meter moving during bypass.
            const bool bypass = plain.filter.targets[Mini::Bypass] >= 0.5;
            for (int j = 0; j < end - k; ++j)
                for (int c = 0; c < 2; ++c)
                {
                    // Plain output restarts at 0 for each segment, hence j, while production holds
                    // the whole block, hence k + j.
                    const Sample expected = bypass ? dry[c][start + k + j] : plain.output(c)[j];
                    const Sample got = production.output(c)[k + j];
                    if (!Mini::sameBits(got, expected))
                    {
                        char text[200];
                        std::snprintf(text, sizeof text,
                                      "%s, %d-bit: channel %d differs at frame %d: %.17g, plain %.17g", nameOf(setting),
                                      8 * static_cast<int>(sizeof(Sample)), c, frame + k + j, static_cast<double>(got),
                                      static_cast<double>(expected));
                        return text;
                    }
                }
            k = end;
        }
        // Compared once per block, after the last segment, when the plain meter has seen the same
        // frames as production.
        if (!Mini::sameBits(production.reportedMeter(), plain.filter.meterValue))
        {
            char text[200];
            std::snprintf(text, sizeof text, "%s, %d-bit: meter differs after frame %d: %.17g, plain %.17g",
                          nameOf(setting), 8 * static_cast<int>(sizeof(Sample)), frame + frames - 1,
                          production.reportedMeter(), plain.filter.meterValue);
            return text;
        }
        frame += frames;
    }
    return "";
}

} // namespace

// Each setting gets fresh rigs, so no filter state carries over from one to the next.
template <typename Sample> std::string firstMismatch()
{
    for (Setting setting : {Setting::Default, Setting::Manual})
    {
        const std::string mismatch = mismatchIn<Sample>(setting);
        if (!mismatch.empty())
            return mismatch;
    }
    return "";
}

// The template bodies are in this source file, so other sources can link only against the sample
// types instantiated here.
template class ProductionRig<float>;
template class ProductionRig<double>;
template class PlainRig<float>;
template class PlainRig<double>;
template std::string firstMismatch<float>();
template std::string firstMismatch<double>();

} // namespace sidebyside
