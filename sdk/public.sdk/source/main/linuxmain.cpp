// Linux module entry: the host calls ModuleEntry after dlopen and ModuleExit before dlclose.
// Written for this project from pluginterfaces (see sdk/README.md).
#include "pluginterfaces/base/fplatform.h"

bool InitModule(); // the plug-in's hooks
bool DeinitModule();

void* moduleHandle = nullptr;
static int moduleCounter = 0;

extern "C"
{
    SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
    {
        if (++moduleCounter == 1)
        {
            moduleHandle = sharedLibraryHandle;
            return InitModule();
        }
        return true;
    }

    SMTG_EXPORT_SYMBOL bool ModuleExit()
    {
        if (--moduleCounter == 0)
        {
            moduleHandle = nullptr;
            return DeinitModule();
        }
        return moduleCounter > 0;
    }

} // extern "C"
