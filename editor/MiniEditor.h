// The editor view: a fixed 900 x 560 child window in the host's window, painted double-buffered
// by the panel painter and repainted every 100 ms from the controller's values, so it follows
// automation, the control meter and a look restored by setState. Mouse input is EditorInput.cpp.
#pragma once

#include "editor/Win32.h"
#include "skin/Skin.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

class Controller;

class MiniEditor : public Steinberg::Vst::EditorView
{
public:
    static constexpr const wchar_t* className = L"KalmoroEditor_vst3";
    static constexpr const wchar_t* windowTitle = L"Kalmoro";
    static constexpr UINT_PTR repaintTimerId = 1;
    static constexpr UINT repaintPeriodMs = 100;

    // Made only by Controller::createView; holds a counted reference to the controller.
    explicit MiniEditor(Controller* owner);
    ~MiniEditor() override;

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API removed() SMTG_OVERRIDE;

    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    // The child window while attached, null otherwise.
    HWND windowHandle() const { return window; }

private:
    Controller& owner() const;
    void paint(HWND hwnd);

    // EditorInput.cpp
    LRESULT mouse(UINT msg, WPARAM wp, LPARAM lp);
    void press(int x, int y);
    void dragStep(int y, bool fine);
    void doubleClick(int x, int y);
    void wheel(int x, int y, int delta);
    void startDrag(int column, int y);
    void endDrag(); // closes the bracket of a drag in progress and lets the mouse go
    void changeLook(int look);
    void recallPreset(int preset);
    void toggleBypass();
    void stepSwitch(Steinberg::Vst::ParamID id);
    void send(Steinberg::Vst::ParamID id, double value);
    void sendOnce(Steinberg::Vst::ParamID id, double value);

    HWND window = nullptr;
    Steinberg::int32 dragParam = -1; // column being dragged, -1 when none
    Steinberg::int32 dragLastY = 0;  // client y of the drag's previous mouse position
    Hardware::Skin skin;
};
