// No exception crosses the module boundary when memory runs out. A host brings the plug-in up
// (factory, both classes, initialize, the editor, on Windows also its window) again and again
// while the replaced operator new fails the first, then the second, then the third allocation
// and so on; every entry point must answer with a result code or a null object, and what was
// built must be released again (LeakSanitizer watches in the sanitized build).
#include "controller/Controller.h"
#include "params/ClassIds.h"
#include "processor/Processor.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;

extern "C" IPluginFactory* PLUGIN_API GetPluginFactory();

namespace {

// Counts down allocations while armed; the one that reaches zero fails, the others succeed.
long allocationsBeforeFailure = -1; // -1: disarmed
bool failed = false;

void* allocate(std::size_t size)
{
    if (allocationsBeforeFailure == 0)
    {
        allocationsBeforeFailure = -1;
        failed = true;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#if defined(__SANITIZE_ADDRESS__)
// The SDK's ParameterContainer::addParameter leaks the parameter it has just made when growing
// its ID map fails; nothing outside the SDK can release it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:Steinberg::Vst::ParameterContainer::addParameter\n";
}
#endif

namespace {

template <typename Interface> IPtr<Interface> create(IPluginFactory& factory, const FUID& cid)
{
    Interface* obj = nullptr;
    if (factory.createInstance(cid.toTUID(), Interface::iid, reinterpret_cast<void**>(&obj)) != kResultOk)
        return nullptr;
    return owned(obj);
}

// The editor in a host's window, resized by the user and moved to a HiDPI screen. Only on
// Windows, where the test has a display at hand (the X11 window is tested on its own display).
bool showView(IPlugView& view)
{
#ifdef _WIN32
    HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 1800, 1120, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!host)
        return false;
    bool shown = view.attached(host, kPlatformTypeHWND) == kResultOk;
    ViewRect larger(0, 0, 1350, 840);
    shown = shown && view.onSize(&larger) == kResultTrue;
    FUnknownPtr<IPlugViewContentScaleSupport> scaling(&view);
    shown = shown && scaling && scaling->setContentScaleFactor(2) == kResultTrue;
    view.removed();
    DestroyWindow(host);
    return shown;
#else
    (void)view;
    return true;
#endif
}

// What a host does to bring the plug-in up; false at the first call that reports a failure.
// Everything made is released on the way out.
bool startUp()
{
    IPtr<IPluginFactory> factory = owned(GetPluginFactory());
    if (!factory)
        return false;
    IPtr<IComponent> component = create<IComponent>(*factory, processorID);
    if (!component)
        return false;
    const bool processorUp = component->initialize(nullptr) == kResultOk;
    IPtr<IEditController> controller = processorUp ? create<IEditController>(*factory, controllerID) : nullptr;
    const bool controllerUp = controller && controller->initialize(nullptr) == kResultOk;
    IPtr<IPlugView> view = controllerUp ? owned(controller->createView(ViewType::kEditor)) : nullptr;
    const bool viewUp = view && showView(*view);
    if (controller)
        controller->terminate();
    component->terminate();
    return viewUp;
}

TEST(AllocationFailure, eachFailingAllocationOfStartUpIsAnsweredWithACode)
{
    // Far more than start-up makes: the loop ends when an armed run completes without failing.
    constexpr long enough = 100000;
    long failAt = 0;
    for (; failAt < enough; ++failAt)
    {
        SCOPED_TRACE(failAt);
        failed = false;
        bool started = false;
        allocationsBeforeFailure = failAt;
        EXPECT_NO_THROW(started = startUp());
        allocationsBeforeFailure = -1;
        if (!failed)
        {
            EXPECT_TRUE(started);
            break;
        }
    }
    EXPECT_GT(failAt, 0);
    EXPECT_LT(failAt, enough);
    RecordProperty("allocations", static_cast<int>(failAt));
}

} // namespace
