// Windows module entry: DllMain records where the module lives; hosts call InitDll after
// LoadLibrary and ExitDll before FreeLibrary.
// Written for this project from pluginterfaces (see sdk/README.md).
#include "pluginterfaces/base/fplatform.h"

#include <windows.h>

bool InitModule(); // the plug-in's hooks
bool DeinitModule();

HINSTANCE ghInst = nullptr;
void* moduleHandle = nullptr;
wchar_t gPath[MAX_PATH] = {0};
int moduleCounter = 0;

extern "C"
{
    SMTG_EXPORT_SYMBOL bool InitDll()
    {
        if (++moduleCounter == 1)
            return InitModule();
        return true;
    }

    SMTG_EXPORT_SYMBOL bool ExitDll()
    {
        --moduleCounter;
        if (moduleCounter == 0)
            return DeinitModule();
        return moduleCounter > 0;
    }

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE hInst, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        ghInst = hInst;
        moduleHandle = hInst;
        // Keep the folder with its trailing backslash.
        const DWORD n = GetModuleFileNameW(hInst, gPath, MAX_PATH);
        DWORD cut = 0;
        for (DWORD i = 0; i < n && i < MAX_PATH; ++i)
            if (gPath[i] == L'\\')
                cut = i + 1;
        gPath[cut < MAX_PATH ? cut : MAX_PATH - 1] = 0;
    }
    return TRUE;
}
