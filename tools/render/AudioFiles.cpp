#include "render/AudioFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file being written, for the interrupt handler; one output per process.
char pendingTemp[4096] = {0};

extern "C" void removePendingAndExit(int signalNumber)
{
    if (pendingTemp[0])
        unlink(pendingTemp); // async-signal-safe
    _exit(128 + signalNumber);
}

void watchInterrupts(const std::string& tempPath)
{
    std::snprintf(pendingTemp, sizeof pendingTemp, "%s", tempPath.c_str());
    std::signal(SIGINT, removePendingAndExit);
    std::signal(SIGTERM, removePendingAndExit);
    std::signal(SIGHUP, removePendingAndExit);
}

void stopWatching()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    pendingTemp[0] = 0;
}

} // namespace

InputFile::~InputFile()
{
    if (file)
        sf_close(file);
}

bool InputFile::open(const std::string& path, std::string& error)
{
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
    {
        error = "cannot read '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    return true;
}

int InputFile::read(float* interleaved, int count)
{
    return static_cast<int>(sf_readf_float(file, interleaved, count));
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path, int channels, double sampleRateHz, std::string& error)
{
    targetPath = path;
    // A unique name in the same folder, so the final rename stays on one file system.
    std::string pattern = path + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
    {
        error = "cannot write beside '" + path + "': " + std::strerror(errno);
        return false;
    }
    tempPath = pattern;
    watchInterrupts(tempPath);
    // mkstemp makes the file private; give it the permissions any new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRateHz);
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file)
    {
        error = "cannot write '" + path + "': " + sf_strerror(nullptr);
        close(fd);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::write(const float* interleaved, int count)
{
    return sf_writef_float(file, interleaved, count) == count;
}

bool OutputFile::commit(std::string& error)
{
    const int closeResult = sf_close(file);
    file = nullptr;
    if (closeResult != 0 || std::rename(tempPath.c_str(), targetPath.c_str()) != 0)
    {
        error = "cannot write '" + targetPath + "'";
        discard();
        return false;
    }
    tempPath.clear();
    stopWatching();
    return true;
}

void OutputFile::discard()
{
    if (file)
        sf_close(file);
    file = nullptr;
    if (!tempPath.empty())
        std::remove(tempPath.c_str());
    tempPath.clear();
    stopWatching();
}
