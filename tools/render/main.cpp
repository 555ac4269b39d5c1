// kalmoro-render: runs audio through the Kalmoro plug-in offline, loading the bundle by path
// and driving it through its factory exactly as a host does.
#include "hosting/HostedEffect.h"
#include "hosting/PluginModule.h"
#include "render/AudioFiles.h"
#include "render/DemoSignal.h"
#include "render/PendingFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* usage =
    "usage: kalmoro-render [options] [INPUT] OUTPUT\n"
    "  Renders INPUT (WAV, AIFF, FLAC, ...; mono or stereo), or a built-in %g-second demo (a sawtooth\n"
    "  chord over pink noise) when none is given, into OUTPUT, a 32-bit float WAV of the same\n"
    "  rate and channel count.\n"
    "options:\n"
    "  --plugin PATH        the Kalmoro.vst3 bundle (default: %s)\n"
    "  --set 'NAME=VALUE'   a parameter, NAME as the host lists it, VALUE a position of a switch\n"
    "                       or a number within the range of a dial, with or without its unit (any\n"
    "                       letter case): --set 'Centre=1000 Hz' --set Mode=Manual\n"
    "                       --set 'Waveform=Saw down' --set Bypass=On\n"
    "  --preset FILE        a .vstpreset file to start from, loaded as a host loads it (--set is\n"
    "                       applied after it)\n"
    "  --state FILE         a saved processor state to start from, instead of a preset\n"
    "  --save-preset FILE   also write the setting rendered with as a .vstpreset file, named after\n"
    "                       FILE, that a host can load\n"
    "  --block N            frames per processing block (default %d)\n"
    "  --double             process 64-bit samples, as a host in double precision does, and write\n"
    "                       OUTPUT as a 64-bit float WAV\n";

constexpr int defaultBlockFrames = 512;
constexpr int maxBlockFrames = 1 << 16;
constexpr double progressAboveSeconds = 10.0; // shorter renders finish before a line would help

struct Options
{
    std::string plugin = KALMORO_DEFAULT_BUNDLE;
    std::vector<std::string> settings;
    std::string presetFile;
    std::string stateFile;
    std::string savePresetFile;
    int blockFrames = defaultBlockFrames;
    bool doublePrecision = false;
    std::string input; // empty: the demo signal
    std::string output;
};

// Thrown for bad input or a refusal, and caught in main, so that everything on the way out
// (the temporary output file first) is cleaned up.
[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

[[noreturn]] void usageError(const std::string& message)
{
    std::fprintf(stderr, "kalmoro-render: %s\n", message.c_str());
    std::fprintf(stderr, usage, DemoSignal::lengthSeconds, KALMORO_DEFAULT_BUNDLE, defaultBlockFrames);
    std::exit(2);
}

Options parseArguments(int argc, char** argv)
{
    Options options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help")
        {
            std::printf(usage, DemoSignal::lengthSeconds, KALMORO_DEFAULT_BUNDLE, defaultBlockFrames);
            std::exit(0);
        }
        else if (arg == "--plugin")
            options.plugin = value();
        else if (arg == "--set")
            options.settings.push_back(value());
        else if (arg == "--preset")
            options.presetFile = value();
        else if (arg == "--state")
            options.stateFile = value();
        else if (arg == "--save-preset")
            options.savePresetFile = value();
        else if (arg == "--block")
        {
            const std::string text = value();
            char* end = nullptr;
            const long n = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end || n < 1 || n > maxBlockFrames)
                usageError("--block takes a whole number from 1 to " + std::to_string(maxBlockFrames));
            options.blockFrames = static_cast<int>(n);
        }
        else if (arg == "--double")
            options.doublePrecision = true;
        else if (arg.size() > 1 && arg[0] == '-')
            usageError("unknown option " + arg);
        else
            files.push_back(arg);
    }
    if (files.empty() || files.size() > 2)
        usageError(files.empty() ? "no OUTPUT given" : "too many files given");
    if (!options.presetFile.empty() && !options.stateFile.empty())
        usageError("--preset and --state both give the starting point; choose one");
    options.output = files.back();
    if (files.size() == 2)
        options.input = files.front();
    return options;
}

std::vector<HostedEffect::Setting> resolveSettings(HostedEffect& effect, const std::vector<std::string>& settings)
{
    std::vector<HostedEffect::Setting> resolved;
    for (const std::string& setting : settings)
    {
        const std::size_t equals = setting.find('=');
        if (equals == std::string::npos)
            fail("--set '" + setting + "' is not NAME=VALUE");
        Steinberg::Vst::ParameterInfo info{};
        Steinberg::Vst::ParamValue value = 0;
        std::string error;
        if (!effect.findParameter(setting.substr(0, equals), info, error) ||
            !effect.readSetting(info, setting.substr(equals + 1), value, error))
            fail(error);
        resolved.emplace_back(info.id, value);
    }
    return resolved;
}

std::vector<char> readWholeFile(const std::string& path, const char* what)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(std::string("cannot read ") + what + " '" + path + "'");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a host shows as the preset's name: its file name without folder and extension.
std::string presetName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Renders every block of `source` into `output` in samples of type Sample (float or double, as
// the effect was started); returns the frames written.
template <typename Sample>
long long render(HostedEffect& effect, AudioSource& source, OutputFile& output, int blockFrames)
{
    const int channels = source.channels();
    std::vector<float> interleaved(static_cast<std::size_t>(blockFrames * channels));
    std::vector<Sample> rendered(interleaved.size());
    std::vector<std::vector<Sample>> in(channels, std::vector<Sample>(blockFrames));
    std::vector<std::vector<Sample>> out(channels, std::vector<Sample>(blockFrames));
    std::vector<Sample*> inPointers;
    std::vector<Sample*> outPointers;
    for (int c = 0; c < channels; ++c)
    {
        inPointers.push_back(in[c].data());
        outPointers.push_back(out[c].data());
    }

    const long long total = source.frames();
    const bool showProgress = static_cast<double>(total) > progressAboveSeconds * source.sampleRateHz();
    long long done = 0;
    int shownPercent = -1;
    // A failure ends the progress line first: its message gets a line of its own.
    auto stop = [&](const std::string& message) {
        if (shownPercent >= 0)
            std::fprintf(stderr, "\n");
        fail(message);
    };
    std::string error;
    for (int n; (n = source.read(interleaved.data(), blockFrames, error)) != 0; done += n)
    {
        if (n < 0)
            stop(error);
        for (int k = 0; k < n; ++k)
            for (int c = 0; c < channels; ++c)
                in[c][k] = interleaved[k * channels + c];
        effect.process(inPointers.data(), outPointers.data(), channels, n);
        for (int k = 0; k < n; ++k)
            for (int c = 0; c < channels; ++c)
                rendered[k * channels + c] = out[c][k];
        if (!output.write(rendered.data(), n, error))
            stop(error);

        const int percent = showProgress ? static_cast<int>(100 * (done + n) / total) : shownPercent;
        if (percent != shownPercent)
        {
            std::fprintf(stderr, "\rrendering: %3d %%", percent);
            shownPercent = percent;
        }
    }
    if (showProgress)
        std::fprintf(stderr, "\n");
    return done;
}

struct Summary
{
    long long frames;
    double sampleRateHz;
    double renderSeconds;
};

Summary run(const Options& options)
{
    PluginModule module(options.plugin);
    if (!module.isLoaded())
        fail("cannot load the plug-in: " + module.error());
    if (!module.enter())
        fail("the plug-in module " + module.libraryPath() + " refused to start");
    struct Exit // a host leaves the module the way it entered it
    {
        PluginModule& module;
        ~Exit() { module.exit(); }
    } exitModule{module};

    std::string error;
    std::unique_ptr<HostedEffect> effect = HostedEffect::create(module, error);
    if (!effect)
        fail(error);
    const std::vector<HostedEffect::Setting> settings = resolveSettings(*effect, options.settings);

    std::unique_ptr<AudioSource> source;
    if (options.input.empty())
        source = std::make_unique<DemoSignal>();
    else
    {
        auto file = std::make_unique<InputFile>();
        if (!file->open(options.input, error))
            fail(error);
        source = std::move(file);
    }
    if (source->channels() > 2)
        fail("'" + options.input + "' has " + std::to_string(source->channels()) +
             " channels; only mono and stereo are taken");

    if (!options.stateFile.empty() && !effect->loadState(readWholeFile(options.stateFile, "state file")))
        fail("the plug-in refused the state in '" + options.stateFile + "'");
    if (!options.presetFile.empty() && !effect->loadPreset(readWholeFile(options.presetFile, "preset file"), error))
        fail("'" + options.presetFile + "' " + error);

    OutputFile output;
    if (!output.open(options.output, source->channels(), source->sampleRateHz(), source->frames(),
                     options.doublePrecision, error))
        fail(error);
    PendingFile presetOutput;
    if (!options.savePresetFile.empty() && !presetOutput.open(options.savePresetFile, error))
        fail(error);
    if (!effect->start(source->channels(), source->sampleRateHz(), options.blockFrames, settings, error,
                       options.doublePrecision))
        fail(error);

    const auto began = std::chrono::steady_clock::now();
    const long long frames = options.doublePrecision ? render<double>(*effect, *source, output, options.blockFrames)
                                                     : render<float>(*effect, *source, output, options.blockFrames);
    const double renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    effect->stop();
    const bool savePreset = !options.savePresetFile.empty();
    if (savePreset)
    {
        std::vector<char> preset;
        if (!effect->savePreset(presetName(options.savePresetFile), preset, error))
            fail(error);
        if (!presetOutput.write(preset.data(), preset.size()))
            fail("cannot write '" + options.savePresetFile + "': " + std::strerror(errno));
    }
    // All or nothing: both files are complete before either is renamed into place, and the
    // preset goes first, so that a preset that cannot be put in place leaves the audio output
    // as it was.
    if (!output.finish(error) || (savePreset && !presetOutput.close(error)))
        fail(error);
    if ((savePreset && !presetOutput.commit(error)) || !output.commit(error))
        fail(error);
    return {frames, source->sampleRateHz(), renderSeconds};
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseArguments(argc, argv);
    try
    {
        const Summary s = run(options);
        const double audioSeconds = static_cast<double>(s.frames) / s.sampleRateHz;
        std::printf("%s: %lld frames, %.2f s of audio rendered in %.3f s, %.0fx real time\n", options.output.c_str(),
                    s.frames, audioSeconds, s.renderSeconds,
                    s.renderSeconds > 0 ? audioSeconds / s.renderSeconds : 0.0);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kalmoro-render: %s\n", e.what());
        return 1;
    }
}
