// An IBStream over a byte vector, with an optional cap on how many bytes writes may store
// (to make a host's save fail part-way).
#pragma once

#include "pluginterfaces/base/ibstream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testhost {

class ByteStream : public Steinberg::IBStream
{
public:
    std::vector<std::uint8_t> bytes;
    std::size_t cursor = 0;
    std::size_t writeLimit = SIZE_MAX;

    ByteStream() = default;
    explicit ByteStream(std::vector<std::uint8_t> content) : bytes(std::move(content)) {}

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        const std::size_t n =
            std::min<std::size_t>(numBytes < 0 ? 0 : numBytes, bytes.size() - std::min(cursor, bytes.size()));
        if (n)
            std::memcpy(buffer, bytes.data() + cursor, n);
        cursor += n;
        if (numBytesRead)
            *numBytesRead = static_cast<Steinberg::int32>(n);
        return n == static_cast<std::size_t>(numBytes) ? Steinberg::kResultOk : Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override
    {
        const std::size_t room = writeLimit > cursor ? writeLimit - cursor : 0;
        const std::size_t n = std::min<std::size_t>(numBytes < 0 ? 0 : numBytes, room);
        if (bytes.size() < cursor + n)
            bytes.resize(cursor + n);
        if (n)
            std::memcpy(bytes.data() + cursor, buffer, n);
        cursor += n;
        if (numBytesWritten)
            *numBytesWritten = static_cast<Steinberg::int32>(n);
        return n == static_cast<std::size_t>(numBytes) ? Steinberg::kResultOk : Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        const Steinberg::int64 base = mode == kIBSeekSet   ? 0
                                      : mode == kIBSeekCur ? static_cast<Steinberg::int64>(cursor)
                                                           : static_cast<Steinberg::int64>(bytes.size());
        if (base + pos < 0)
            return Steinberg::kInvalidArgument;
        cursor = static_cast<std::size_t>(base + pos);
        if (result)
            *result = static_cast<Steinberg::int64>(cursor);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override
    {
        if (pos)
            *pos = static_cast<Steinberg::int64>(cursor);
        return Steinberg::kResultOk;
    }
    void rewind() { cursor = 0; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// The stream a processor would write for `values` (little-endian, as on every platform we build).
inline std::vector<std::uint8_t> stateBytes(const std::array<double, 11>& values, std::int32_t magic = 0x4B414C31,
                                            std::int32_t version = 1)
{
    std::vector<std::uint8_t> b(8 + 88);
    std::memcpy(b.data(), &magic, 4);
    std::memcpy(b.data() + 4, &version, 4);
    std::memcpy(b.data() + 8, values.data(), 88);
    return b;
}
inline std::vector<std::uint8_t> stateBytes(const double (&values)[11], std::int32_t magic = 0x4B414C31,
                                            std::int32_t version = 1)
{
    std::array<double, 11> copy;
    std::copy(std::begin(values), std::end(values), copy.begin());
    return stateBytes(copy, magic, version);
}

} // namespace testhost
