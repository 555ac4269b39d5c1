// What the bundle carries beside its module, checked against the module itself: each module in the
// folder of its own processor, moduleinfo.json against what the factory answers, the snapshots it
// lists, and the factory presets loaded back into a processor and a controller, as a host loads
// them: through the SDK's PresetFile, and through our own hosting layer that the tools load
// presets with.
#include "editor/Presets.h"
#include "host/HostFixture.h"
#include "hosting/HostedEffect.h"
#include "support/ByteStream.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::ByteStream;
using testhost::HostTest;
namespace fs = std::filesystem;

namespace {

constexpr double panelWidth = 900.0;
constexpr double panelHeight = 560.0;

fs::path bundle() { return fs::path(testhost::bundlePath); }
fs::path resources() { return bundle() / "Contents" / "Resources"; }

std::vector<char> fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header: big-endian, after the signature and the IHDR chunk's
// length and type.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::vector<char>& bytes)
{
    const char signature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 || std::memcmp(bytes.data() + 12, "IHDR", 4))
        return {0, 0};
    auto bigEndian = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = v << 8 | static_cast<std::uint8_t>(bytes[at + k]);
        return v;
    };
    return {bigEndian(16), bigEndian(20)};
}

// The value of one attribute of a preset's XML metadata.
std::string metaAttribute(const std::string& xml, const std::string& id)
{
    const std::string key = "id=\"" + id + "\" value=\"";
    const std::size_t start = xml.find(key);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + key.size();
    return xml.substr(from, xml.find('"', from) - from);
}

// The processor a binary is for, as the VST 3 bundle layout names its folder ("x86_64-linux"), read
// from its header (ELF: e_machine; PE: the COFF header's Machine); empty for another.
std::string bundleFolderOf(const fs::path& binary)
{
    const std::vector<char> bytes = fileBytes(binary);
    auto littleEndian = [&](std::size_t at, std::size_t size) {
        std::uint32_t v = 0;
        for (std::size_t k = size; k-- > 0;)
            v = v << 8 | (at + k < bytes.size() ? static_cast<std::uint8_t>(bytes[at + k]) : 0);
        return v;
    };
    constexpr std::uint32_t elfX86_64 = 62, elfAarch64 = 183, peAmd64 = 0x8664, peArm64 = 0xaa64;
    constexpr char elfMagic[] = {0x7f, 'E', 'L', 'F'};
    if (bytes.size() > 20 && std::memcmp(bytes.data(), elfMagic, sizeof elfMagic) == 0)
    {
        const std::uint32_t machine = littleEndian(18, 2);
        return machine == elfX86_64 ? "x86_64-linux" : machine == elfAarch64 ? "aarch64-linux" : "";
    }
    if (bytes.size() > 64 && std::memcmp(bytes.data(), "MZ", 2) == 0)
    {
        const std::uint32_t header = littleEndian(0x3c, 4);
        if (std::memcmp(bytes.data() + std::min<std::size_t>(header, bytes.size() - 4), "PE\0\0", 4) != 0)
            return "";
        const std::uint32_t machine = littleEndian(header + 4, 2);
        return machine == peAmd64 ? "x86_64-win" : machine == peArm64 ? "arm64-win" : "";
    }
    return "";
}

// The five presets, in key order, written out here so that a changed value in the editor's table
// (and so in the files built from it) shows.
// clang-format off
const struct
{
    const char* name;
    ParamValues values;
} pinnedPresets[] = {
    //              Rate  Centre Depth Blend Resonance Input               Output Bypass Waveform Mode Range
    {"01  SWEEP", {{0.62, 0.5,   0.4,  0.65, 0.27,     0.6666666666666666, 0.8,   0,     0,       1,   0}}},
    {"02  PEDAL", {{0.62, 0.5,   0.4,  1.0,  0.27,     0.6666666666666666, 0.8,   0,     0,       0,   0}}},
    {"03  FAST",  {{0.4,  0.5,   0.2,  0.65, 0.27,     0.6666666666666666, 0.8,   0,     0,       1,   1}}},
    {"04  RISE",  {{0.62, 0.5,   0.4,  0.9,  0.27,     0.6666666666666666, 0.8,   0,     0.5,     1,   0}}},
    {"05  FALL",  {{0.62, 0.5,   0.6,  0.65, 0.7,      0.6666666666666666, 0.8,   0,     1,       1,   0}}},
};
// clang-format on

const std::vector<std::uint8_t> originalLook{0x49, 0x4C, 0x41, 0x4B, 1, 0, 0, 0, 0, 0, 0, 0};
const std::vector<std::uint8_t> silverLook{0x49, 0x4C, 0x41, 0x4B, 1, 0, 0, 0, 2, 0, 0, 0};

// A host looks for the module in the folder named after its own processor, and a bundle may carry
// one for each: a module in a folder of another processor's name is one no host finds.
TEST(BundleLayout, EachModuleLiesInTheFolderOfItsProcessorAndTheLoaderTakesItsOwn)
{
    int modules = 0;
    for (const fs::directory_entry& folder : fs::directory_iterator(bundle() / "Contents"))
    {
        if (folder.path().filename() == "Resources")
            continue;
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path()))
        {
            EXPECT_EQ(bundleFolderOf(file.path()), folder.path().filename().string()) << file.path();
            ++modules;
        }
    }
    EXPECT_GE(modules, 1);

#if defined(_WIN32)
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0U);
    const fs::path program(self);
#else
    const fs::path program("/proc/self/exe");
#endif
    const std::string ownFolder = bundleFolderOf(program);
    ASSERT_FALSE(ownFolder.empty()) << "this program's processor has no bundle folder";
    const PluginModule module(testhost::bundlePath);
    EXPECT_EQ(fs::path(module.libraryPath()).parent_path(),
              fs::absolute(bundle() / "Contents" / ownFolder).make_preferred());
}

TEST_F(HostTest, ModuleInfoSaysWhatTheFactoryAnswers)
{
    std::ifstream in(resources() / "moduleinfo.json");
    ASSERT_TRUE(in) << "no moduleinfo.json in " << bundle();
    const nlohmann::json info = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(info.is_discarded()) << "moduleinfo.json is not JSON";

    PFactoryInfo factoryInfo{};
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_EQ(info.at("Name"), bundle().stem().string());
    const nlohmann::json& fi = info.at("Factory Info");
    EXPECT_EQ(fi.at("Vendor"), factoryInfo.vendor);
    EXPECT_EQ(fi.at("URL"), factoryInfo.url);
    EXPECT_EQ(fi.at("E-Mail"), factoryInfo.email);
    EXPECT_EQ(fi.at("Flags").at("Unicode"), (factoryInfo.flags & PFactoryInfo::kUnicode) != 0);
    EXPECT_EQ(fi.at("Flags").at("Classes Discardable"), (factoryInfo.flags & PFactoryInfo::kClassesDiscardable) != 0);
    EXPECT_EQ(fi.at("Flags").at("Component Non Discardable"),
              (factoryInfo.flags & PFactoryInfo::kComponentNonDiscardable) != 0);
    EXPECT_EQ(info.at("Compatibility"), nlohmann::json::array());

    FUnknownPtr<IPluginFactory2> factory2(factory);
    ASSERT_TRUE(factory2);
    const nlohmann::json& classes = info.at("Classes");
    ASSERT_EQ(classes.size(), static_cast<std::size_t>(factory->countClasses()));
    std::set<fs::path> listedPictures;
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo2 c{};
        ASSERT_EQ(factory2->getClassInfo2(i, &c), kResultOk);
        SCOPED_TRACE(c.name);
        const nlohmann::json& entry = classes[static_cast<std::size_t>(i)];
        const std::string cid = entry.at("CID");
        FUID listed;
        ASSERT_TRUE(listed.fromString(cid.c_str())) << cid;
        EXPECT_TRUE(listed == FUID::fromTUID(c.cid)) << cid;
        EXPECT_EQ(entry.at("Category"), c.category);
        EXPECT_EQ(entry.at("Name"), c.name);
        // Hosts show a class without a vendor of its own under the factory's.
        EXPECT_EQ(entry.at("Vendor"), c.vendor[0] ? c.vendor : factoryInfo.vendor);
        EXPECT_EQ(entry.at("Version"), c.version);
        EXPECT_EQ(entry.at("SDKVersion"), c.sdkVersion);
        std::string joined;
        for (const auto& sub : entry.at("Sub Categories"))
            joined += (joined.empty() ? "" : "|") + sub.get<std::string>();
        EXPECT_EQ(joined, c.subCategories);
        EXPECT_EQ(entry.at("Class Flags"), c.classFlags);
        EXPECT_EQ(entry.at("Cardinality"), c.cardinality);

        // The editor's pictures belong to the processor: at scales 1 and 2 (HiDPI screens), each
        // the panel at that scale, under the name hosts look for.
        const nlohmann::json& snapshots = entry.at("Snapshots");
        const bool isProcessor = std::strcmp(c.category, kVstAudioEffectClass) == 0;
        EXPECT_EQ(snapshots.empty(), !isProcessor);
        std::set<double> scales;
        for (const auto& s : snapshots)
        {
            const double scale = s.at("Scale Factor");
            const fs::path path = s.at("Path").get<std::string>();
            SCOPED_TRACE(path.string());
            scales.insert(scale);
            EXPECT_EQ(path.filename().string().rfind(cid + "_snapshot", 0), 0u);
            const auto [width, height] = pngSize(fileBytes(bundle() / path));
            EXPECT_EQ(width, std::lround(panelWidth * scale));
            EXPECT_EQ(height, std::lround(panelHeight * scale));
            listedPictures.insert((bundle() / path).lexically_normal());
        }
        EXPECT_EQ(scales, isProcessor ? (std::set<double>{1.0, 2.0}) : std::set<double>());
        if (isProcessor)
        {
            EXPECT_EQ(info.at("Version"), c.version);
        }
    }
    // Every picture in the bundle is listed.
    for (const auto& file : fs::directory_iterator(resources() / "Snapshots"))
        EXPECT_EQ(listedPictures.count(file.path().lexically_normal()), 1u) << file.path();
}

TEST_F(HostTest, FactoryPresetsLoadBackIntoAProcessorAndAController)
{
    std::vector<fs::path> files;
    for (const auto& file : fs::directory_iterator(resources() / "Presets"))
        files.push_back(file.path());
    ASSERT_EQ(files.size(), Mini::presets.size());

    const FUID processorClass = FUID::fromTUID(classInfo(0).cid);
    std::set<int> found;
    for (const fs::path& path : files)
    {
        SCOPED_TRACE(path.filename().string());
        EXPECT_EQ(path.extension(), ".vstpreset");
        std::vector<char> bytes = fileBytes(path);
        IPtr<MemoryStream> stream = owned(new MemoryStream(bytes.data(), static_cast<TSize>(bytes.size())));

        PresetFile file(stream);
        ASSERT_TRUE(file.readChunkList());
        EXPECT_TRUE(file.getClassID() == processorClass);
        EXPECT_TRUE(file.contains(kComponentState) && file.contains(kControllerState) && file.contains(kMetaInfo));
        int32 xmlSize = 0;
        ASSERT_TRUE(file.readMetaInfo(nullptr, xmlSize));
        std::string xml(static_cast<std::size_t>(xmlSize), '\0');
        ASSERT_TRUE(file.readMetaInfo(xml.data(), xmlSize));
        int index = -1;
        for (std::size_t i = 0; i < std::size(pinnedPresets); ++i)
            if (pinnedPresets[i].name == metaAttribute(xml, "Name"))
                index = static_cast<int>(i);
        ASSERT_GE(index, 0) << "no preset is named '" << metaAttribute(xml, "Name") << "'";
        EXPECT_TRUE(found.insert(index).second) << "a second file of preset " << index;
        const ParamValues& expected = pinnedPresets[index].values;
        EXPECT_EQ(Mini::titleText(Mini::presets[static_cast<std::size_t>(index)]), pinnedPresets[index].name);
        EXPECT_EQ(Mini::presets[static_cast<std::size_t>(index)].values, expected);

        // A processor and a controller as a host has them, the controller showing SILVER.
        IPtr<IComponent> component = create<IComponent>(0);
        IPtr<IEditController> controller = create<IEditController>(1);
        ASSERT_EQ(component->initialize(&hostApp), kResultOk);
        ASSERT_EQ(controller->initialize(&hostApp), kResultOk);
        ByteStream silver(silverLook);
        ASSERT_EQ(controller->setState(&silver), kResultOk);

        ASSERT_TRUE(PresetFile::loadPreset(stream, processorClass, component, controller));
        ByteStream state;
        ASSERT_EQ(component->getState(&state), kResultOk);
        ASSERT_EQ(state.bytes.size(), 8 + sizeof expected);
        EXPECT_EQ(std::memcmp(state.bytes.data() + 8, expected.data(), sizeof expected), 0);
        ParamValues shown{};
        for (int id = 0; id < paramCount; ++id)
            shown[id] = controller->getParamNormalized(static_cast<ParamID>(id));
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(Mini::findPreset(shown), index); // the panel lights this preset's key
        ByteStream look;
        ASSERT_EQ(controller->getState(&look), kResultOk);
        EXPECT_EQ(look.bytes, originalLook); // a preset carries the look a fresh controller has
        controller->terminate();
        component->terminate();

        // The same file through the hosting layer: the processor and the controller both take it.
        std::string error;
        std::unique_ptr<HostedEffect> effect = HostedEffect::create(module, error);
        ASSERT_TRUE(effect) << error;
        ASSERT_TRUE(effect->loadPreset(bytes, error)) << error;
        std::vector<char> hostedState;
        ASSERT_TRUE(effect->saveState(hostedState));
        ASSERT_EQ(hostedState.size(), 8 + sizeof expected);
        EXPECT_EQ(std::memcmp(hostedState.data() + 8, expected.data(), sizeof expected), 0);
        for (int id = 0; id < paramCount; ++id)
            EXPECT_EQ(effect->editController().getParamNormalized(static_cast<ParamID>(id)), expected[id])
                << "id " << id;
    }
}

} // namespace
