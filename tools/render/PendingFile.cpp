#include "render/PendingFile.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary files being written, for the interrupt handler: a render writes its audio and
// at most one preset.
constexpr int maxPending = 2;
constexpr int maxPathBytes = 4096;
char pendingTemps[maxPending][maxPathBytes] = {};
constexpr std::array<int, 3> interrupts{{SIGINT, SIGTERM, SIGHUP}};
// What each interrupt did before the handler took it over, given back when nothing is pending.
std::array<struct sigaction, interrupts.size()> previousActions{};
std::array<bool, interrupts.size()> handled{};

extern "C" void removePendingAndExit(int signalNumber)
{
    for (const char* temp : pendingTemps)
        if (temp[0])
            unlink(temp); // async-signal-safe
    _exit(128 + signalNumber);
}

// A signal that the caller ignores stays ignored: under nohup a hangup is no reason to stop.
void handleInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = removePendingAndExit;
    sigemptyset(&action.sa_mask);
    for (int s : interrupts)
        sigaddset(&action.sa_mask, s); // one handler at a time
    for (std::size_t i = 0; i < interrupts.size(); ++i)
    {
        struct sigaction& previous = previousActions[i];
        if (sigaction(interrupts[i], nullptr, &previous) != 0)
            continue;
        const bool ignored = !(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN;
        handled[i] = !ignored && sigaction(interrupts[i], &action, nullptr) == 0;
    }
}

void restoreInterrupts()
{
    for (std::size_t i = 0; i < interrupts.size(); ++i)
        if (handled[i])
            sigaction(interrupts[i], &previousActions[i], nullptr);
    handled.fill(false);
}

bool anyPending()
{
    for (const char* temp : pendingTemps)
        if (temp[0])
            return true;
    return false;
}

int watch(const std::string& tempPath)
{
    for (int slot = 0; slot < maxPending; ++slot)
        if (!pendingTemps[slot][0])
        {
            const bool first = !anyPending();
            std::snprintf(pendingTemps[slot], maxPathBytes, "%s", tempPath.c_str());
            if (first)
                handleInterrupts();
            return slot;
        }
    return -1;
}

void unwatch(int slot)
{
    if (slot < 0)
        return;
    pendingTemps[slot][0] = 0;
    if (!anyPending())
        restoreInterrupts();
}

} // namespace

PendingFile::~PendingFile() { discard(); }

bool PendingFile::open(const std::string& path, std::string& error)
{
    targetPath = path;
    // A folder in the target's place would refuse the rename only after the whole render.
    struct stat target = {};
    if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
    {
        error = "cannot write '" + path + "': " + std::strerror(EISDIR);
        return false;
    }
    std::string pattern = path + ".XXXXXX";
    descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
    {
        error = "cannot write beside '" + path + "': " + std::strerror(errno);
        return false;
    }
    tempPath = pattern;
    slot = watch(tempPath);
    // mkstemp makes the file private; give it the permissions any new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    return true;
}

bool PendingFile::write(const char* bytes, std::size_t count)
{
    while (count > 0)
    {
        const ssize_t n = ::write(descriptor, bytes, count);
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

int PendingFile::releaseDescriptor()
{
    const int released = descriptor;
    descriptor = -1;
    return released;
}

bool PendingFile::close(std::string& error)
{
    const bool closed = descriptor < 0 || ::close(descriptor) == 0;
    descriptor = -1;
    if (!closed)
    {
        error = "cannot write '" + targetPath + "': " + std::strerror(errno);
        discard();
    }
    return closed;
}

bool PendingFile::commit(std::string& error)
{
    if (!close(error))
        return false;
    if (std::rename(tempPath.c_str(), targetPath.c_str()) != 0)
    {
        error = "cannot write '" + targetPath + "': " + std::strerror(errno);
        discard();
        return false;
    }
    tempPath.clear();
    unwatch(slot);
    slot = -1;
    return true;
}

void PendingFile::discard()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    if (!tempPath.empty())
        std::remove(tempPath.c_str());
    tempPath.clear();
    unwatch(slot);
    slot = -1;
}
