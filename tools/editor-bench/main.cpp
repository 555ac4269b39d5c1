// kalmoro-editor-idle: what opening the editor costs, the first time and again (when the
// controller's painter has the look's static layer drawn already); then what an open editor
// costs while nothing happens, while the host hands the
// controller a meter value every block that stays the same (Manual mode) or moves (the LFO
// running), and while automation plays one knob or all seven dials (a new value every 10 ms, as
// a host's automation playback gives). The editor is opened from the bundle as a host opens it, at the
// content scale given; CPU time is the process's, paints are those that reach the editor's window.
// Usage: kalmoro-editor-idle <Kalmoro.vst3 bundle or library> [seconds per phase, default 10]
//        [content scale, default 1]
#include "EditorSession.h"
#include "hosting/HostedController.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Steinberg;

namespace {

constexpr Vst::ParamID controlMeter = 100;
constexpr Vst::ParamID centre = 1;
constexpr int dialCount = 7;          // IDs 0..6
constexpr double lfoHz = 0.49;        // the default rate
constexpr double blockSeconds = 0.01; // a meter report or an automation point per 10 ms block
constexpr double twoPi = 6.283185307179586;

int fail(const char* what)
{
    std::fprintf(stderr, "kalmoro-editor-idle: %s\n", what);
    return 1;
}

// What the host hands the controller every block of a phase, `t` seconds into it.
using Block = void (*)(Vst::IEditController&, double t);

// In Manual mode the meter stands still, yet the host hands over its value every block: what
// the blocks cost with nothing to show. The phases after it start from this value.
void meterStill(Vst::IEditController& c, double) { c.setParamNormalized(controlMeter, 0.5); }

void meterMoving(Vst::IEditController& c, double t)
{
    c.setParamNormalized(controlMeter, 0.5 + 0.4 * std::sin(twoPi * lfoHz * t));
}

// Slow sweeps, as automation curves are: each dial at a speed of its own.
double sweep(int dial, double t) { return 0.5 + 0.4 * std::sin(twoPi * (0.2 + 0.05 * dial) * t + dial); }

void oneKnob(Vst::IEditController& c, double t) { c.setParamNormalized(centre, sweep(centre, t)); }

void sevenDials(Vst::IEditController& c, double t)
{
    for (int k = 0; k < dialCount; ++k)
        c.setParamNormalized(static_cast<Vst::ParamID>(k), sweep(k, t));
}

void phase(EditorSession& session, const char* name, int seconds, Vst::IEditController& controller, Block block)
{
    const long paintsBefore = session.paints();
    const double cpuBefore = session.cpuSeconds();
    double t = 0;
    const auto everyBlock = [&] {
        t += blockSeconds;
        block(controller, t);
    };
    session.run(seconds * 1000, block ? std::function<void()>(everyBlock) : nullptr);
    const double cpu = session.cpuSeconds() - cpuBefore;
    std::printf("%-14s %3d s: %5ld paints, CPU %.3f s = %.2f %% of one core\n", name, seconds,
                session.paints() - paintsBefore, cpu, 100.0 * cpu / seconds);
}

// As a host on a HiDPI screen does before it attaches the view.
bool setScale(IPlugView& view, float factor)
{
    IPlugViewContentScaleSupport* scaling = nullptr;
    if (view.queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)) != kResultOk ||
        !scaling)
        return false;
    const bool taken = scaling->setContentScaleFactor(factor) == kResultTrue;
    scaling->release();
    return taken;
}

// The CPU of opening a view until its first frame is shown, twice: the first view renders the
// look's background and draws its static layer, the second copies the layer its controller kept.
bool measureOpening(Vst::IEditController* controller, float scale)
{
    for (const char* which : {"first open", "reopen"})
    {
        IPlugView* view = controller->createView(Vst::ViewType::kEditor);
        if (!view || !setScale(*view, scale))
            return false;
        const double before = EditorSession::processCpuSeconds();
        std::unique_ptr<EditorSession> session = EditorSession::open(*view);
        if (!session)
            return false;
        session->run(500, nullptr); // the first frame, painted
        std::printf("%-14s CPU %.1f ms\n", which, 1000.0 * (EditorSession::processCpuSeconds() - before));
        session.reset();
        view->release();
    }
    return true;
}

int measure(Vst::IEditController* controller, int seconds, float scale)
{
    if (!measureOpening(controller, scale))
        return fail("the editor could not be opened in a window");
    IPlugView* view = controller->createView(Vst::ViewType::kEditor);
    if (!view)
        return fail("the controller offers no editor");
    int result = 0;
    if (!setScale(*view, scale))
        result = fail("the editor refused the content scale");
    else if (std::unique_ptr<EditorSession> session = EditorSession::open(*view))
    {
        session->run(1000, nullptr); // the first frame
        std::printf("content scale %.2f, opened: %ld paints in the first second\n", scale, session->paints());
        phase(*session, "idle", seconds, *controller, nullptr);
        phase(*session, "meter still", seconds, *controller, meterStill);
        phase(*session, "meter moving", seconds, *controller, meterMoving);
        meterStill(*controller, 0);
        phase(*session, "one knob", seconds, *controller, oneKnob);
        phase(*session, "seven dials", seconds, *controller, sevenDials);
    }
    else
    {
        result = fail("the editor could not be opened in a window");
    }
    view->release();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4)
        return fail("usage: kalmoro-editor-idle <Kalmoro.vst3> [seconds] [content scale]");
    const int seconds = argc >= 3 ? std::atoi(argv[2]) : 10;
    const float scale = argc == 4 ? std::strtof(argv[3], nullptr) : 1.0f;
    return withHostedController("kalmoro-editor-idle", argv[1],
                                [&](Vst::IEditController* controller) { return measure(controller, seconds, scale); });
}
