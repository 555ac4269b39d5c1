#include "hosting/PluginModule.h"

#include <cstring>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace fs = std::filesystem;

namespace {

// The bundle folder's name for the processor this loader is compiled for (a bundle may carry one
// folder for each), and the module's entry points there.
#if defined(_WIN32)
constexpr const char* bundleArch = "x86_64-win";
constexpr const char* libraryExtension = ".vst3";
constexpr const char* entryName = "InitDll";
constexpr const char* exitName = "ExitDll";
using EntryFunction = bool (*)();
#else
#if defined(__x86_64__)
constexpr const char* bundleArch = "x86_64-linux";
#elif defined(__aarch64__)
constexpr const char* bundleArch = "aarch64-linux";
#else
#error "no VST 3 bundle folder known for this processor"
#endif
constexpr const char* libraryExtension = ".so";
constexpr const char* entryName = "ModuleEntry";
constexpr const char* exitName = "ModuleExit";
using EntryFunction = bool (*)(void* libraryHandle);
#endif
using ExitFunction = bool (*)();

#if !defined(_WIN32)
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the module stays mapped after dlclose: what the static data of the
// module and of the libraries it brings (cairo's pixman, for one) holds would otherwise turn
// unreachable on unmapping and be reported as leaked.
constexpr int openFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
#else
constexpr int openFlags = RTLD_NOW | RTLD_LOCAL;
#endif
#endif

// Kalmoro.vst3/Contents/<arch>/Kalmoro<ext>: where the VST 3 bundle layout puts the library.
// The path is made absolute: dlopen and LoadLibrary look for a bare name ("Kalmoro.so") in
// the system's library folders, not in the current one.
fs::path libraryPathFor(const std::string& given)
{
    std::error_code ec;
    fs::path path = fs::absolute(given, ec);
    if (ec)
        path = given;
    // "Kalmoro.vst3/", as shell completion writes a folder, is the bundle Kalmoro.vst3.
    while (!path.has_filename() && path.has_relative_path())
        path = path.parent_path();
    if (fs::is_directory(path, ec))
    {
        fs::path library = path / "Contents" / bundleArch / path.stem();
        library += libraryExtension;
        path = library;
    }
    return path.make_preferred(); // LoadLibrary takes backslashes only
}

// For a bundle without this processor's folder (Kalmoro.vst3/Contents/<arch>/ absent): the
// error naming the processors the bundle has modules for instead. Empty otherwise.
std::string missingFolderError(const fs::path& library)
{
    std::error_code ec;
    const fs::path folder = library.parent_path();
    const fs::path contents = folder.parent_path();
    if (folder.filename() != bundleArch || contents.filename() != "Contents" || fs::exists(folder, ec))
        return {};
    std::string others;
    for (const fs::directory_entry& entry : fs::directory_iterator(contents, ec))
        if (entry.is_directory(ec) && entry.path().filename() != "Resources")
            others += (others.empty() ? "" : ", ") + entry.path().filename().string();
    return contents.parent_path().filename().string() + " has no module for " + bundleArch +
           (others.empty() ? std::string() : ", only for " + others);
}

} // namespace

PluginModule::PluginModule(const std::string& path)
{
    const fs::path file = libraryPathFor(path);
    resolvedPath = file.string();
#if defined(_WIN32)
    library = LoadLibraryW(file.wstring().c_str());
    if (!library)
        loadError = "cannot load " + resolvedPath + " (error " + std::to_string(GetLastError()) + ")";
#else
    library = dlopen(file.c_str(), openFlags);
    if (!library)
        loadError = dlerror();
#endif
    if (!library)
    {
        const std::string missing = missingFolderError(file);
        if (!missing.empty())
            loadError = missing;
    }
}

PluginModule::~PluginModule()
{
    if (!library)
        return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

void* PluginModule::symbol(const char* name) const
{
    if (!library)
        return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

bool PluginModule::enter()
{
    auto entry = reinterpret_cast<EntryFunction>(symbol(entryName));
#if defined(_WIN32)
    return entry && entry();
#else
    return entry && entry(library);
#endif
}

bool PluginModule::exit()
{
    auto leave = reinterpret_cast<ExitFunction>(symbol(exitName));
    return leave && leave();
}

Steinberg::IPluginFactory* PluginModule::getFactory()
{
    auto get = reinterpret_cast<GetFactoryProc>(symbol("GetPluginFactory"));
    return get ? get() : nullptr;
}

void* PluginModule::createFirst(Steinberg::IPluginFactory& factory, const char* category, const Steinberg::TUID iid,
                                Steinberg::int32* classIndex)
{
    for (Steinberg::int32 i = 0; i < factory.countClasses(); ++i)
    {
        Steinberg::PClassInfo info{};
        if (factory.getClassInfo(i, &info) != Steinberg::kResultOk || std::strcmp(info.category, category) != 0)
            continue;
        void* object = nullptr;
        if (factory.createInstance(info.cid, iid, &object) == Steinberg::kResultOk)
        {
            if (classIndex)
                *classIndex = i;
            return object;
        }
    }
    return nullptr;
}
