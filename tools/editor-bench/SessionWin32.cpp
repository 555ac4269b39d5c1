// The editor in a Win32 window of the host's, with a message pump that counts the paints the
// editor's window receives.
#include "EditorSession.h"

#include <windows.h>

namespace {

constexpr const wchar_t* hostClass = L"KalmoroEditorIdleHost";

class Win32Session final : public EditorSession
{
public:
    Win32Session(Steinberg::IPlugView& v, HWND h) : view(v), host(h) {}
    ~Win32Session() override
    {
        view.removed();
        DestroyWindow(host);
    }

    void run(int milliseconds, const std::function<void()>& step) override
    {
        const DWORD start = GetTickCount();
        const auto left = [&] { return GetTickCount() - start < static_cast<DWORD>(milliseconds); };
        MSG m;
        while (left())
        {
            // Also time-bound: an editor that repaints without end keeps the queue full.
            while (left() && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            {
                if (m.message == WM_PAINT && m.hwnd == GetWindow(host, GW_CHILD))
                    ++paintCount;
                DispatchMessageW(&m);
            }
            if (step)
                step();
            // Without steps the host sleeps until a message comes, as a host's idle loop does.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, step ? stepMs : static_cast<DWORD>(milliseconds), QS_ALLINPUT);
        }
    }

    long paints() const override { return paintCount; }

private:
    Steinberg::IPlugView& view;
    HWND host;
    long paintCount = 0;
    static constexpr DWORD stepMs = 10;
};

} // namespace

std::unique_ptr<EditorSession> EditorSession::open(Steinberg::IPlugView& view)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = hostClass;
    RegisterClassW(&wc);
    Steinberg::ViewRect size;
    view.getSize(&size); // at the content scale already given
    HWND host = CreateWindowExW(0, hostClass, L"kalmoro-editor-idle", WS_POPUP | WS_VISIBLE, 40, 40, size.getWidth(),
                                size.getHeight(), nullptr, nullptr, wc.hInstance, nullptr);
    if (!host || view.attached(host, Steinberg::kPlatformTypeHWND) != Steinberg::kResultTrue)
    {
        if (host)
            DestroyWindow(host);
        return nullptr;
    }
    return std::make_unique<Win32Session>(view, host);
}

double EditorSession::processCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& f) {
        return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}
