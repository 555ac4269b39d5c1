#include "render/AudioFiles.h"

#include <unistd.h>

namespace {

// A plain WAV counts its bytes in 32 bits. Longer outputs are written as RF64, whose sizes have
// 64 bits; libsndfile writes its RF64 as a plain WAV when it ends up under 4 GiB, but laid out
// for RF64 (a JUNK chunk in place of ds64, an extensible format chunk, no PEAK chunk), so
// outputs known to fit are written as plain WAV from the start. The margin leaves room for
// the header.
constexpr long long plainWavMaxDataBytes = 0xffffffffLL - (1 << 20);

} // namespace

InputFile::~InputFile()
{
    if (file)
        sf_close(file);
}

bool InputFile::open(const std::string& path, std::string& error)
{
    filePath = path;
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
    {
        error = "cannot read '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    return true;
}

int InputFile::read(float* interleaved, int count, std::string& error)
{
    const auto n = static_cast<int>(sf_readf_float(file, interleaved, count));
    framesRead += n;
    if (sf_error(file) != SF_ERR_NO_ERROR)
    {
        error = "cannot read '" + filePath + "' past frame " + std::to_string(framesRead) + ": " + sf_strerror(file);
        return -1;
    }
    // A file cut where a block of a compressed stream ends reads as cleanly as a whole one.
    if (n == 0 && framesRead < frames())
    {
        error = "cannot read '" + filePath + "': it ends after " + std::to_string(framesRead) + " of the " +
                std::to_string(frames()) + " frames its header gives";
        return -1;
    }
    return n;
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path, int channels, double sampleRateHz, long long frames, bool doubles,
                      std::string& error)
{
    targetPath = path;
    if (!pending.open(path, error))
        return false;
    const long long sampleBytes = doubles ? sizeof(double) : sizeof(float);
    const bool fitsPlainWav = frames >= 0 && frames <= plainWavMaxDataBytes / channels / sampleBytes;
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRateHz);
    info.channels = channels;
    info.format = (fitsPlainWav ? SF_FORMAT_WAV : SF_FORMAT_RF64) | (doubles ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
    const int descriptor = pending.releaseDescriptor();
    file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    if (!file)
    {
        error = "cannot write '" + path + "': " + sf_strerror(nullptr);
        close(descriptor);
        discard();
        return false;
    }
    if (!fitsPlainWav)
        sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE); // a plain WAV if it ends under 4 GiB
    return true;
}

bool OutputFile::write(const float* interleaved, int count, std::string& error)
{
    if (sf_writef_float(file, interleaved, count) == count)
        return true;
    error = "cannot write '" + targetPath + "': " + sf_strerror(file);
    return false;
}

bool OutputFile::write(const double* interleaved, int count, std::string& error)
{
    if (sf_writef_double(file, interleaved, count) == count)
        return true;
    error = "cannot write '" + targetPath + "': " + sf_strerror(file);
    return false;
}

bool OutputFile::finish(std::string& error)
{
    if (!file)
        return true;
    const int closeResult = sf_close(file);
    file = nullptr;
    if (closeResult != 0)
    {
        error = "cannot write '" + targetPath + "': " + sf_error_number(closeResult);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error) { return finish(error) && pending.commit(error); }

void OutputFile::discard()
{
    if (file)
        sf_close(file);
    file = nullptr;
    pending.discard();
}
