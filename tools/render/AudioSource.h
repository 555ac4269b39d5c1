// Where kalmoro-render's audio comes from: a file (AudioFiles.h) or the built-in demo signal,
// which the browser page makes too (web/DemoModule.cpp).
#pragma once

#include <string>

// Where the audio comes from: a file or the built-in demo signal. Frames are interleaved.
class AudioSource
{
public:
    virtual ~AudioSource() = default;
    virtual int channels() const = 0;
    virtual double sampleRateHz() const = 0;
    virtual long long frames() const = 0; // -1 when not known ahead
    // Fills up to `count` frames; fewer only at the end. -1, with `error` saying why, when the
    // source cannot give the rest of its frames.
    virtual int read(float* interleaved, int count, std::string& error) = 0;
};
