/*
 * Saves and restores the parameter values as a checked header and a run of doubles, the array's
 * own order deciding which value is which.
 */
#include "vst3/ProcessorState.h"

#include "base/source/fstreamer.h"

#include <cmath>

using namespace Steinberg;

bool readState(IBStream* stream, ParamValues& values)
{
    IBStreamer in(stream, kLittleEndian);
    int32 magic = 0;
    int32 version = 0;
    if (!in.readInt32(magic) || !in.readInt32(version))
        return false;
    if (magic != ProcessorState::magic || version != ProcessorState::version)
        return false;
    for (double& v : values)
    {
        // Not snapped to steps: a stored Waveform of 0.3 stays 0.3.
        if (!in.readDouble(v) || !std::isfinite(v) || v < 0.0 || v > 1.0)
            return false;
    }
    return true;
}

bool writeState(IBStream* stream, const ParamValues& values)
{
    IBStreamer out(stream, kLittleEndian);
    if (!out.writeInt32(ProcessorState::magic) || !out.writeInt32(ProcessorState::version))
        return false;
    // Values must already be finite and within [0, 1]: nothing is checked here, and a single 1.5
    // makes readState refuse the stream.
    for (double v : values)
        if (!out.writeDouble(v))
            return false;
    return true;
}
