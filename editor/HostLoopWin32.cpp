// The VST 3 editor's window on Windows serves itself: its window procedure and its own timer.
#include "editor/MiniEditor.h"

#include "pluginterfaces/gui/iplugview.h"

const Steinberg::FIDString MiniEditor::platformType = Steinberg::kPlatformTypeHWND;

namespace {

class SelfServed final : public MiniEditor::HostLoop
{
public:
    bool serve(PanelWindow&) override { return true; }
};

} // namespace

std::unique_ptr<MiniEditor::HostLoop> MiniEditor::HostLoop::of(Steinberg::IPlugFrame*)
{
    return std::make_unique<SelfServed>();
}
