// Audio in and out of kalmoro-render, through libsndfile: any input the library reads (WAV,
// AIFF, FLAC, ...) in blocks, and a 32-bit or 64-bit float WAV (RF64 past 4 GiB) out that appears
// only once it is complete.
#pragma once

#include "render/AudioSource.h"
#include "render/PendingFile.h"

#include <sndfile.h>

#include <string>

class InputFile : public AudioSource
{
public:
    InputFile() = default;
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool open(const std::string& path, std::string& error);

    int channels() const override { return info.channels; }
    double sampleRateHz() const override { return info.samplerate; }
    long long frames() const override { return info.frames == SF_COUNT_MAX ? -1 : info.frames; }
    // A read error, or an end before the count the header gives, is an error.
    int read(float* interleaved, int count, std::string& error) override;

private:
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::string filePath;
    long long framesRead = 0;
};

// A 32-bit float WAV, or a 64-bit one (RF64 past 4 GiB), that appears under its name only when
// commit() succeeds (see PendingFile).
class OutputFile
{
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // `frames`: how many are to come, -1 when that is not known; `doubles`: 64-bit samples.
    bool open(const std::string& path, int channels, double sampleRateHz, long long frames, bool doubles,
              std::string& error);
    bool write(const float* interleaved, int count, std::string& error);
    bool write(const double* interleaved, int count, std::string& error);
    // Completes the file under its temporary name: what could still fail in writing it.
    bool finish(std::string& error);
    // Finishes the file (see finish) and renames it over the target.
    bool commit(std::string& error);

private:
    void discard();

    SNDFILE* file = nullptr;
    std::string targetPath;
    PendingFile pending;
};
