// kalmoro-panel: writes one frame of the panel to a PNG.
//   kalmoro-panel --look N --meter M [--preset P] [--set ID=value ...] [--scale S] --out FILE.png
// N is the look (0 ORIGINAL, 1 VINTAGE, 2 SILVER), M the control meter (normalized), P a preset key
// (1 to 5) whose values the panel starts from instead of the defaults, and each --set gives
// parameter ID (0..10, or its name such as Rate) a normalized value. S is the content scale, 1 to 4 (default 1): the picture is round(900 S) x
// round(560 S) pixels, as the editor draws on a HiDPI screen.
#include "editor/Presets.h"
#include "skin/PanelPicture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

int usage()
{
    std::fprintf(
        stderr,
        "usage: kalmoro-panel --look N --meter M [--preset P] [--set ID=value ...] [--scale S] --out FILE.png\n");
    return 2;
}

bool parseNumber(const char* text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

// "ID=value" with ID a number or a parameter name.
bool parseSetting(const std::string& setting, ParamValues& values)
{
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string id = setting.substr(0, equals);
    double value = 0;
    if (!parseNumber(setting.c_str() + equals + 1, value))
        return false;
    for (int k = 0; k < paramCount; ++k)
        if (id == std::to_string(k) || strcasecmp(id.c_str(), Mini::specs[k].name) == 0)
        {
            values[k] = value;
            return true;
        }
    return false;
}

// A preset key's number, 1 to 5 as the keys are labelled: its values replace all eleven.
bool parsePreset(const char* text, ParamValues& values)
{
    double key = 0;
    if (!parseNumber(text, key) || key < 1 || key > static_cast<double>(Mini::presets.size()) || key != std::floor(key))
        return false;
    values = Mini::presets[static_cast<std::size_t>(key) - 1].values;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    double look = 0, meter = Mini::meterDefault, scale = 1;
    ParamValues values = Mini::defaults();
    std::string out;
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--look") == 0 && hasValue && parseNumber(argv[i + 1], look))
            ++i;
        else if (std::strcmp(argv[i], "--meter") == 0 && hasValue && parseNumber(argv[i + 1], meter))
            ++i;
        else if (std::strcmp(argv[i], "--preset") == 0 && hasValue && parsePreset(argv[i + 1], values))
            ++i;
        else if (std::strcmp(argv[i], "--set") == 0 && hasValue && parseSetting(argv[i + 1], values))
            ++i;
        else if (std::strcmp(argv[i], "--scale") == 0 && hasValue && parseNumber(argv[i + 1], scale))
        {
            if (!Hardware::DeviceScale::accepts(scale))
            {
                std::fprintf(stderr, "kalmoro-panel: --scale %s is not a scale from %g to %g\n", argv[i + 1],
                             Hardware::DeviceScale::smallest, Hardware::DeviceScale::largest);
                return 2;
            }
            ++i;
        }
        else if (std::strcmp(argv[i], "--out") == 0 && hasValue)
            out = argv[++i];
        else
            return usage();
    }
    if (out.empty())
        return usage();

    Hardware::Skin skin; // before the picture: on Windows it keeps GDI+ running for the save
    PanelPicture picture{Hardware::DeviceScale(scale)};
    picture.paint(skin, static_cast<int>(look), values, meter, Mini::presetKeys(values));
    if (!picture.savePng(out))
    {
        std::fprintf(stderr, "kalmoro-panel: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
