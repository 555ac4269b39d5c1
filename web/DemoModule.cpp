// The page's built-in material: kalmoro-render's demo signal, made by the same code, so that the
// page's render of it equals kalmoro-render's without an input file. The page reads it a block
// of interleaved frames at a time from `block`.
#include "render/DemoSignal.h"

#include <string>

#define KALMORO_EXPORT(name) extern "C" __attribute__((export_name(#name), used))

namespace {

constexpr int blockFrames = 4096;
DemoSignal demo;
float block[blockFrames * 2];

} // namespace

KALMORO_EXPORT(channels) int demo_channels() { return demo.channels(); }
KALMORO_EXPORT(sampleRate) double demo_sampleRate() { return demo.sampleRateHz(); }
KALMORO_EXPORT(frames) double demo_frames() { return static_cast<double>(demo.frames()); }
KALMORO_EXPORT(block) float* demo_block() { return block; }
// The next frames into `block`: how many, at most blockFrames; 0 at the end.
KALMORO_EXPORT(read) int demo_read()
{
    std::string unused;
    return demo.read(block, blockFrames, unused);
}
