// The VST 3 editor's window on Linux is served by the host's run loop (Steinberg::Linux::IRunLoop,
// which Linux hosts offer through the view's frame): an event handler on the window's descriptor
// and a repaint timer.
#include "editor/MiniEditor.h"
#include "editor/PanelWindow.h"
#include "vst3/Boundary.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <atomic>

using namespace Steinberg;

const FIDString MiniEditor::platformType = kPlatformTypeX11EmbedWindowID;

namespace {

class RunLoop;

// What the host's run loop calls. It has a reference count of its own, so a host that holds it
// beyond unregistering calls into nothing rather than into a closed window.
class RunLoopHandler final : public Linux::IEventHandler, public Linux::ITimerHandler
{
public:
    RunLoopHandler(RunLoop* server, PanelWindow* target) : loop(server), window(target) {}
    void detach()
    {
        loop = nullptr;
        window = nullptr;
    }

    void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override { serve(false); }
    void PLUGIN_API onTimer() override { serve(true); }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, Linux::IEventHandler)
        QUERY_INTERFACE(iid, obj, Linux::IEventHandler::iid, Linux::IEventHandler)
        QUERY_INTERFACE(iid, obj, Linux::ITimerHandler::iid, Linux::ITimerHandler)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override
    {
        const uint32 left = --references;
        if (left == 0)
            delete this;
        return left;
    }

private:
    void serve(bool tick);

    std::atomic<uint32> references{1};
    RunLoop* loop;
    PanelWindow* window;
};

class RunLoop final : public MiniEditor::HostLoop
{
public:
    explicit RunLoop(const IPtr<Linux::IRunLoop>& hostLoop) : runLoop(hostLoop) {}
    ~RunLoop() override
    {
        if (ticking)
            runLoop->unregisterTimer(handler);
        stopListening();
        if (handler)
        {
            handler->detach();
            handler->release();
        }
    }

    bool serve(PanelWindow& window) override
    {
        handler = new RunLoopHandler(this, &window);
        listening = runLoop->registerEventHandler(handler, window.eventDescriptor()) == kResultTrue;
        ticking = listening && runLoop->registerTimer(handler, PanelWindow::repaintPeriodMs) == kResultTrue;
        return ticking;
    }

    void stopListening()
    {
        if (listening)
            runLoop->unregisterEventHandler(handler);
        listening = false;
    }

private:
    IPtr<Linux::IRunLoop> runLoop;
    RunLoopHandler* handler = nullptr;
    bool listening = false, ticking = false;
};

// No exception may unwind into the host's run loop: out of memory, the next call tries again.
void RunLoopHandler::serve(bool tick)
{
    if (window && !withoutExceptions(true, [&] { return window->serve(tick); }) && loop)
        loop->stopListening();
}

} // namespace

// Without the host's run loop the window would never be painted.
std::unique_ptr<MiniEditor::HostLoop> MiniEditor::HostLoop::of(IPlugFrame* frame)
{
    Linux::IRunLoop* loop = nullptr;
    if (!frame || frame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) != kResultOk || !loop)
        return nullptr;
    return std::make_unique<RunLoop>(owned(loop));
}
