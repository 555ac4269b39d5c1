// A file that appears under its name only once it is complete: written under a temporary name
// beside its target (so that the final rename stays on one file system) and renamed over the
// target by commit(). Anything that ends before commit() (an error, the destructor, Ctrl-C)
// removes the temporary file, so a failed run leaves the target as it was.
#pragma once

#include <cstddef>
#include <string>

class PendingFile
{
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the temporary file.
    bool open(const std::string& path, std::string& error);
    bool write(const char* bytes, std::size_t count);
    // Hands the open temporary file over to a writer that closes it itself (libsndfile).
    int releaseDescriptor();
    // Closes the temporary file, if it is still ours: what could still fail in writing it.
    bool close(std::string& error);
    // Closes the temporary file (see close) and renames it over the target.
    bool commit(std::string& error);
    void discard();

private:
    std::string targetPath;
    std::string tempPath;
    int descriptor = -1;
    int slot = -1; // in the list the interrupt handler cleans up
};
