// kalmoro-presets: writes the panel's five presets as .vstpreset files, through the bundle
// loaded by path as a host loads it. Each preset's values go in as a saved processor state; the
// file holds what the effect then gives, as a host saves a preset: the processor state, the
// controller state and metadata naming the preset by its key title.
//   kalmoro-presets BUNDLE FOLDER   (FOLDER made if missing; its earlier .vstpreset files replaced)
// The files are named after the titles ("01  SWEEP" becomes "01 SWEEP.vstpreset").
#include "editor/Presets.h"
#include "hosting/HostedEffect.h"
#include "vst3/ProcessorState.h"

#include "public.sdk/source/common/memorystream.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

int failure(const std::string& message)
{
    std::fprintf(stderr, "kalmoro-presets: %s\n", message.c_str());
    return 1;
}

// One space where the title has a run of them.
std::string fileName(const std::string& title)
{
    std::string name;
    for (char c : title)
        if (c != ' ' || name.empty() || name.back() != ' ')
            name += c;
    return name + ".vstpreset";
}

std::vector<char> processorState(const ParamValues& values)
{
    Steinberg::IPtr<Steinberg::MemoryStream> stream = Steinberg::owned(new Steinberg::MemoryStream);
    writeState(stream, values);
    return {stream->getData(), stream->getData() + stream->getSize()};
}

int writePresets(PluginModule& module, const fs::path& folder)
{
    std::string error;
    std::unique_ptr<HostedEffect> effect = HostedEffect::create(module, error);
    if (!effect)
        return failure(error);
    // No preset of an earlier build stays behind under an old name; nothing else in the folder
    // is touched.
    std::error_code fsError;
    fs::create_directories(folder, fsError);
    if (fsError)
        return failure("cannot make " + folder.string() + ": " + fsError.message());
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, fsError))
        if (entry.path().extension() == ".vstpreset")
            fs::remove(entry.path(), fsError);
    for (const Preset& preset : Mini::presets)
    {
        const std::string title = Mini::titleText(preset);
        std::vector<char> file;
        if (!effect->loadState(processorState(preset.values)))
            return failure("the effect refused the values of " + title);
        if (!effect->savePreset(title, file, error))
            return failure(error);
        const fs::path path = folder / fileName(title);
        std::ofstream out(path, std::ios::binary);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
        out.close();
        if (!out)
            return failure("cannot write " + path.string());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: kalmoro-presets BUNDLE FOLDER\n");
        return 2;
    }
    PluginModule module(argv[1]);
    if (!module.isLoaded())
        return failure(std::string("cannot load ") + argv[1] + ": " + module.error());
    if (!module.enter())
        return failure(std::string("the module in ") + argv[1] + " refused to start");
    int result = 1;
    try
    {
        result = writePresets(module, argv[2]);
    }
    catch (const fs::filesystem_error& e)
    {
        result = failure(e.what());
    }
    module.exit();
    return result;
}
