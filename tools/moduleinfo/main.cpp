// kalmoro-moduleinfo: files the editor's snapshots into a VST 3 bundle and writes its
// Contents/Resources/moduleinfo.json from what the bundle's own factory answers, loaded by path
// as a host loads it, so that the file and the factory cannot disagree.
//   kalmoro-moduleinfo BUNDLE [--snapshot SCALE PICTURE.png]...
// Each picture is copied to Contents/Resources/Snapshots/<processor class ID>_snapshot.png at
// scale 1 and ..._snapshot_<SCALE>x.png otherwise (2.0x), the names hosts look for; the
// processor's entry lists exactly those.
#include "hosting/PluginModule.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Steinberg;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json; // keys in the order the format lists them

namespace {

struct Snapshot
{
    double scale;
    fs::path picture;
};

int usage()
{
    std::fprintf(stderr, "usage: kalmoro-moduleinfo BUNDLE [--snapshot SCALE PICTURE.png]...\n");
    return 2;
}

int failure(const std::string& message)
{
    std::fprintf(stderr, "kalmoro-moduleinfo: %s\n", message.c_str());
    return 1;
}

std::string classIdText(const TUID cid)
{
    char8 text[33] = {};
    FUID::fromTUID(cid).toString(text);
    return text;
}

// 1.0 -> "", 2.0 -> "_2.0x", 1.25 -> "_1.25x": the suffix hosts expect after "_snapshot".
std::string scaleSuffix(double scale)
{
    if (scale == 1.0)
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", scale);
    std::string digits = text;
    if (digits.back() == '0')
        digits.pop_back();
    return "_" + digits + "x";
}

// "Fx|Filter" -> ["Fx", "Filter"]
Json subCategoryList(const std::string& joined)
{
    Json list = Json::array();
    for (std::size_t start = 0; start < joined.size();)
    {
        const std::size_t bar = std::min(joined.find('|', start), joined.size());
        list.push_back(joined.substr(start, bar - start));
        start = bar + 1;
    }
    return list;
}

// The factory's fixed-size text fields, up to their terminating zero.
std::string text(const char8* field) { return field; }

Json factoryInfo(const PFactoryInfo& info)
{
    return {{"Vendor", text(info.vendor)},
            {"URL", text(info.url)},
            {"E-Mail", text(info.email)},
            {"Flags",
             {{"Unicode", (info.flags & PFactoryInfo::kUnicode) != 0},
              {"Classes Discardable", (info.flags & PFactoryInfo::kClassesDiscardable) != 0},
              {"Component Non Discardable", (info.flags & PFactoryInfo::kComponentNonDiscardable) != 0}}}};
}

// A class without a vendor of its own is listed under the factory's, as hosts show it.
Json classInfo(const PClassInfo2& info, const PFactoryInfo& factory, const Json& snapshots)
{
    return {{"CID", classIdText(info.cid)},
            {"Category", text(info.category)},
            {"Name", text(info.name)},
            {"Vendor", text(info.vendor[0] ? info.vendor : factory.vendor)},
            {"Version", text(info.version)},
            {"SDKVersion", text(info.sdkVersion)},
            {"Sub Categories", subCategoryList(info.subCategories)},
            {"Class Flags", info.classFlags},
            {"Cardinality", info.cardinality},
            {"Snapshots", snapshots}};
}

// Copies the pictures into the bundle under the processor's class ID and lists them.
Json fileSnapshots(const fs::path& bundle, const std::string& classId, const std::vector<Snapshot>& snapshots)
{
    const fs::path relativeFolder = fs::path("Contents") / "Resources" / "Snapshots";
    fs::remove_all(bundle / relativeFolder); // no picture of an earlier build stays listed by name
    fs::create_directories(bundle / relativeFolder);
    Json list = Json::array();
    for (const Snapshot& s : snapshots)
    {
        const fs::path relative = relativeFolder / (classId + "_snapshot" + scaleSuffix(s.scale) + ".png");
        fs::copy_file(s.picture, bundle / relative);
        list.push_back({{"Scale Factor", s.scale}, {"Path", relative.generic_string()}});
    }
    return list;
}

int run(fs::path bundle, const std::vector<Snapshot>& snapshots)
{
    if (!bundle.has_filename()) // "Kalmoro.vst3/"
        bundle = bundle.parent_path();
    PluginModule module(bundle.string());
    if (!module.isLoaded())
        return failure("cannot load " + bundle.string() + ": " + module.error());
    if (!module.enter())
        return failure("the module in " + bundle.string() + " refused to start");
    IPtr<IPluginFactory> factory = owned(module.getFactory());
    FUnknownPtr<IPluginFactory2> factory2(factory);
    PFactoryInfo info{};
    if (!factory2 || factory->getFactoryInfo(&info) != kResultOk)
        return failure("the module has no class factory that describes its classes");

    Json classes = Json::array();
    std::string moduleVersion;
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo2 c{};
        if (factory2->getClassInfo2(i, &c) != kResultOk)
            return failure("the factory does not describe its class " + std::to_string(i));
        const bool isProcessor = std::strcmp(c.category, kVstAudioEffectClass) == 0 && moduleVersion.empty();
        if (isProcessor)
            moduleVersion = c.version; // the module is as new as the effect it carries
        classes.push_back(
            classInfo(c, info, isProcessor ? fileSnapshots(bundle, classIdText(c.cid), snapshots) : Json::array()));
    }
    factory = nullptr;
    module.exit();
    if (moduleVersion.empty())
        return failure("the module has no audio effect class");

    const Json moduleInfo = {{"Name", bundle.stem().string()},
                             {"Version", moduleVersion},
                             {"Factory Info", factoryInfo(info)},
                             {"Compatibility", Json::array()},
                             {"Classes", classes}};
    const fs::path file = bundle / "Contents" / "Resources" / "moduleinfo.json";
    std::ofstream out(file, std::ios::binary); // the same bytes on every platform
    out << moduleInfo.dump(2) << '\n';
    out.close();
    if (!out)
        return failure("cannot write " + file.string());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    try
    {
        std::vector<Snapshot> snapshots;
        for (int i = 2; i < argc; i += 3)
        {
            char* end = nullptr;
            const double scale = i + 2 < argc ? std::strtod(argv[i + 1], &end) : 0.0;
            if (std::strcmp(argv[i], "--snapshot") != 0 || !end || *end || !(scale >= 1.0))
                return usage();
            snapshots.push_back({scale, argv[i + 2]});
        }
        return run(argv[1], snapshots);
    }
    catch (const std::exception& e) // a file system or JSON failure, or no memory
    {
        return failure(e.what());
    }
}
