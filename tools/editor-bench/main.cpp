// kalmoro-editor-idle: what an open editor costs while nothing happens, and while only the
// control meter moves (the LFO running: the host hands the controller a new meter value every
// block). The editor is opened from the bundle as a host opens it; CPU time is the process's,
// paints are those that reach the editor's window.
// Usage: kalmoro-editor-idle <Kalmoro.vst3 bundle or library> [seconds per phase, default 10]
#include "EditorSession.h"
#include "hosting/HostedController.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Steinberg;

namespace {

constexpr Vst::ParamID controlMeter = 100;
constexpr double lfoHz = 0.49;        // the default rate
constexpr double blockSeconds = 0.01; // a meter report per 10 ms block
constexpr double twoPi = 6.283185307179586;

int fail(const char* what)
{
    std::fprintf(stderr, "kalmoro-editor-idle: %s\n", what);
    return 1;
}

void phase(EditorSession& session, const char* name, int seconds, Vst::IEditController* lfoTarget)
{
    const long paintsBefore = session.paints();
    const double cpuBefore = session.cpuSeconds();
    double t = 0;
    const auto meterReport = [&] {
        t += blockSeconds;
        lfoTarget->setParamNormalized(controlMeter, 0.5 + 0.4 * std::sin(twoPi * lfoHz * t));
    };
    session.run(seconds * 1000, lfoTarget ? std::function<void()>(meterReport) : nullptr);
    const double cpu = session.cpuSeconds() - cpuBefore;
    std::printf("%-14s %3d s: %5ld paints, CPU %.3f s = %.2f %% of one core\n", name, seconds,
                session.paints() - paintsBefore, cpu, 100.0 * cpu / seconds);
}

int measure(Vst::IEditController* controller, int seconds)
{
    IPlugView* view = controller->createView(Vst::ViewType::kEditor);
    if (!view)
        return fail("the controller offers no editor");
    int result = 0;
    {
        std::unique_ptr<EditorSession> session = EditorSession::open(*view);
        if (session)
        {
            session->run(1000, nullptr); // the first frame
            std::printf("opened: %ld paints in the first second\n", session->paints());
            phase(*session, "idle", seconds, nullptr);
            phase(*session, "meter moving", seconds, controller);
        }
        else
        {
            result = fail("the editor could not be opened in a window");
        }
    }
    view->release();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        return fail("usage: kalmoro-editor-idle <Kalmoro.vst3> [seconds]");
    const int seconds = argc == 3 ? std::atoi(argv[2]) : 10;
    return withHostedController("kalmoro-editor-idle", argv[1],
                                [&](Vst::IEditController* controller) { return measure(controller, seconds); });
}
