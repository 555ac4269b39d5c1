// .vstpreset files of the hosted effect, read and written through the SDK's PresetFile.
//
// The file (little-endian, as on every platform we build for):
//   header   'VST3', int32 version, 32-character class ID, int64 offset of the chunk list
//   chunks   'Comp' the processor state, 'Cont' the controller state, 'Info' XML metadata
//   list     'List', int32 count, then per chunk: ID, int64 offset, int64 size (bytes may follow it)
// PresetFile reads the list as far as it can and trusts its offsets, so a cut or damaged file is
// checked here first, to refuse it with a reason instead of loading a part of it.
#include "hosting/HostedEffect.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int64 headerBytes = 48;
constexpr int64 listOffsetAt = 40;
constexpr int64 listHeaderBytes = 8;
constexpr int64 listEntryBytes = 20;
constexpr int64 chunkOffsetInEntry = 4;
constexpr int64 chunkIdBytes = sizeof(ChunkID);

// The metadata attributes hosts read from the 'Info' chunk (the SDK's PresetAttributes keys).
constexpr const char* mediaTypeKey = "MediaType";
constexpr const char* mediaTypePreset = "VstPreset";
constexpr const char* pluginNameKey = "PlugInName";
constexpr const char* pluginCategoryKey = "PlugInCategory";
constexpr const char* presetNameKey = "Name";

template <typename T> T readAt(const std::vector<char>& bytes, int64 offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Why the file cannot be a whole preset, or empty when its list is whole and every chunk lies
// between the header and the list.
std::string structuralFault(const std::vector<char>& bytes)
{
    const auto size = static_cast<int64>(bytes.size());
    if (size < headerBytes || std::memcmp(bytes.data(), getChunkID(kHeader), sizeof(ChunkID)) != 0)
        return "is not a VST 3 preset file";
    const auto listOffset = readAt<int64>(bytes, listOffsetAt);
    if (listOffset < headerBytes || listOffset > size - listHeaderBytes ||
        std::memcmp(bytes.data() + listOffset, getChunkID(kChunkList), sizeof(ChunkID)) != 0)
        return "is truncated or damaged: its chunk list is missing";
    const auto count = readAt<int32>(bytes, listOffset + chunkIdBytes);
    // Bytes after the list are allowed, as the SDK's reader allows them: a preset whose metadata
    // was rewritten shorter in place may keep the old file's tail.
    if (count < 0 || count * listEntryBytes > size - listOffset - listHeaderBytes)
        return "is truncated or damaged: its chunk list runs past the end of the file";
    for (int32 i = 0; i < count; ++i)
    {
        const int64 entry = listOffset + listHeaderBytes + i * listEntryBytes;
        const auto offset = readAt<int64>(bytes, entry + chunkOffsetInEntry);
        const auto length = readAt<int64>(bytes, entry + chunkOffsetInEntry + static_cast<int64>(sizeof(int64)));
        if (offset < headerBytes || length < 0 || offset > listOffset - length)
            return "is damaged: a chunk lies outside the file's data";
    }
    return {};
}

std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string attribute(const char* key, const std::string& value)
{
    return std::string("\t<Attr id=\"") + key + "\" value=\"" + xmlEscaped(value) +
           "\" type=\"string\" flags=\"writeProtected\"/>\n";
}

std::string classIdText(const TUID cid)
{
    char8 text[33] = {};
    FUID::fromTUID(cid).toString(text);
    return text;
}

} // namespace

bool HostedEffect::loadPreset(std::vector<char> bytes, std::string& error)
{
    error = structuralFault(bytes);
    if (!error.empty())
        return false;

    IPtr<MemoryStream> stream = owned(new MemoryStream(bytes.data(), static_cast<TSize>(bytes.size())));
    PresetFile file(stream);
    if (!file.readChunkList())
    {
        error = "is damaged: its chunk list cannot be read";
        return false;
    }
    if (file.getClassID() != FUID::fromTUID(processorInfo.cid))
    {
        char8 fileClass[33] = {};
        file.getClassID().toString(fileClass);
        error = std::string("is a preset of another plug-in (class ") + fileClass + ", not " +
                classIdText(processorInfo.cid) + ")";
        return false;
    }
    if (!file.contains(kComponentState))
    {
        error = "holds no processor state";
        return false;
    }
    if (!file.restoreComponentState(component) || !file.restoreComponentState(controller))
    {
        error = "holds a processor state that the plug-in refuses";
        return false;
    }
    if (file.contains(kControllerState) && !file.restoreControllerState(controller))
    {
        error = "holds a controller state that the plug-in refuses";
        return false;
    }
    return true;
}

bool HostedEffect::savePreset(const std::string& name, std::vector<char>& bytes, std::string& error)
{
    const std::string metaInfo =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n" + attribute(mediaTypeKey, mediaTypePreset) +
        attribute(pluginNameKey, processorInfo.name) + attribute(pluginCategoryKey, processorInfo.subCategories) +
        attribute(presetNameKey, name) + "</MetaInfo>\n";
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    if (!PresetFile::savePreset(stream, FUID::fromTUID(processorInfo.cid), component, controller, metaInfo.data(),
                                static_cast<int32>(metaInfo.size())))
    {
        error = "the plug-in did not give its state for the preset";
        return false;
    }
    bytes.assign(stream->getData(), stream->getData() + stream->getSize());
    return true;
}
