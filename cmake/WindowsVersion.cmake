# What Explorer shows in the Properties of the Windows files, the plug-in module
# (module/Kalmoro.rc.in) and the setup program (installer/NSIS.template.in): both from the
# project's version and vendor. A Windows version has four numbers; missing ones are 0.
set(KALMORO_WINDOWS_VERSION ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
                            ${PROJECT_VERSION_TWEAK} 0 0 0)
list(SUBLIST KALMORO_WINDOWS_VERSION 0 4 KALMORO_WINDOWS_VERSION)
list(JOIN KALMORO_WINDOWS_VERSION "," KALMORO_WINDOWS_VERSION_COMMAS) # as VERSIONINFO writes it
list(JOIN KALMORO_WINDOWS_VERSION "." KALMORO_WINDOWS_VERSION)
set(KALMORO_COPYRIGHT "Copyright (C) 2027 ${KALMORO_VENDOR}")
set(KALMORO_MODULE_DESCRIPTION "${PROJECT_NAME}, a swept band-pass filter effect (VST 3)")
set(KALMORO_SETUP_DESCRIPTION "${PROJECT_NAME} Setup: installs the swept band-pass filter effect (VST 3)")
