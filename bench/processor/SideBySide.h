// The processor and the plain transcription of its filter, driven side by side on the same
// stereo blocks: the production path through IAudioProcessor::process with real ProcessData, the
// plain one in the loop a straightforward processor would run (mono sum in, one output written
// to both channels). Shared by the native benchmark and the Windows timing program.
#pragma once

#include "processor/Processor.h"
#include "support/PlainReference.h"
#include "support/ProcessorHarness.h"

#include <string>
#include <vector>

namespace sidebyside {

constexpr int blockFrames = 512;
constexpr double sampleRateHz = 48000.0;

enum class Setting
{
    Default, // the LFO sweeping, as the plug-in starts
    Manual,  // Mode at Manual: the cutoff rests on the Centre frequency
};
const char* nameOf(Setting setting);

// A few seconds of programme-like stereo: a detuned sawtooth pair, a plucked line and a little
// noise (peaks near -6 dBFS, RMS near -16 dBFS), different in the two channels.
struct StereoSignal
{
    std::vector<double> left, right;
    static const StereoSignal& shared(); // made once, 4 s at sampleRateHz
    int frames() const { return static_cast<int>(left.size()); }
};

// The plug-in as a host runs it: created, set up for stereo at sampleRateHz, active, processing.
template <typename Sample> class ProductionRig
{
public:
    explicit ProductionRig(Setting setting);
    ~ProductionRig();
    ProductionRig(const ProductionRig&) = delete;
    ProductionRig& operator=(const ProductionRig&) = delete;

    // Points for the next block; the rig clears them after it.
    testhost::ParameterChanges& changes() { return *block.changes; }
    // One block of `frames` (at most blockFrames) frames from `frame` of the signal; the block
    // must end inside the signal.
    void run(int frame, int frames = blockFrames);
    const Sample* output(int channel) const { return block.out[channel].data(); }
    // The meter point of the last block; NaN when none was reported.
    double reportedMeter() const;

private:
    Processor* processor;
    std::vector<Sample> in[2];                        // the whole signal in this sample size
    testhost::Block<Sample> block{blockFrames, 2, 2}; // its inputs are pointed into `in` per run
};

// The plain transcription in a plain processor loop, fed the same samples.
template <typename Sample> class PlainRig
{
public:
    explicit PlainRig(Setting setting);
    void run(int frame, int frames = blockFrames);
    const Sample* output(int channel) const { return out[channel].data(); }

    reference::PlainFilter filter;

private:
    std::vector<Sample> in[2], out[2]; // as in ProductionRig
};

// One line of the closing table: ns per stereo frame of each, for one setting and sample size.
struct Figures
{
    Setting setting;
    int bits;
    double productionNs, plainNs;
};
void printTable(const std::vector<Figures>& rows);

// Runs the two over several seconds of both settings with parameter changes at sample offsets
// (every continuous parameter, every switch, out-of-range values, both cutoff limits) and
// compares every output sample and every meter point bit for bit. Returns "" when all match,
// otherwise a description of the first difference.
template <typename Sample> std::string firstMismatch();

} // namespace sidebyside
