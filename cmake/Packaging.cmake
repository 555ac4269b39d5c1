# Installers, made by CPack from the install rules below (`cpack` in a build tree; `make demo`
# puts them in out/dist/):
#   Windows  Kalmoro-<version>-win64-setup.exe    NSIS: the bundle into %CommonProgramFiles%\VST3, the
#                                                 presets into %ProgramData%\VST3 Presets\<vendor>\Kalmoro,
#                                                 an uninstaller; /S installs silently
#            Kalmoro-<version>-win64.zip          the bundle and the presets, to copy by hand
#   Linux    kalmoro_<version>_<arch>.deb         (amd64, arm64) the bundle into /usr/lib/vst3, the presets into
#                                                 /usr/share/vst3/presets/<vendor>/Kalmoro, the
#                                                 LV2 bundle into /usr/lib/lv2, the changelog and
#                                                 copyright into /usr/share/doc/kalmoro
#            Kalmoro-<version>-linux-<processor>.tar.gz  (x86_64, aarch64) the bundle and the presets as they lie in ~/.vst3,
#                                                 and Kalmoro.lv2 for ~/.lv2
#            Both ship their binaries stripped (cmake/installer/Strip.cmake); the build tree keeps
#            the debug information.
# Two install components lay the same files out for the two kinds of package: `system` for the
# installer and the .deb (and a plain `cmake --install`), `user` for the archives.
set(bundle ${CMAKE_BINARY_DIR}/Kalmoro.vst3)
set(factory_presets ${bundle}/Contents/Resources/Presets)
set(preset_folder "${KALMORO_VENDOR}/${PROJECT_NAME}") # the VST 3 preset locations end in <company>/<plug-in>
if(WIN32)
  set(system_bundle_destination VST3)
  set(system_preset_destination "VST3 Presets/${preset_folder}")
  set(user_preset_destination "VST3 Presets/${preset_folder}") # for Documents\VST3 Presets
else()
  set(system_bundle_destination lib/vst3)
  set(system_preset_destination "share/vst3/presets/${preset_folder}")
  set(user_preset_destination "presets/${preset_folder}") # ~/.vst3/presets
endif()
install(DIRECTORY ${bundle} DESTINATION ${system_bundle_destination} COMPONENT system)
install(DIRECTORY ${factory_presets}/ DESTINATION ${system_preset_destination} COMPONENT system)
install(DIRECTORY ${bundle} DESTINATION . COMPONENT user EXCLUDE_FROM_ALL)
install(DIRECTORY ${factory_presets}/ DESTINATION ${user_preset_destination} COMPONENT user EXCLUDE_FROM_ALL)
# The LV2 bundle (Linux): into /usr/lib/lv2 with the .deb, and at the top of the archive, beside
# what goes into ~/.vst3, for the user to put into ~/.lv2.
if(TARGET Kalmoro_lv2)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/Kalmoro.lv2 DESTINATION lib/lv2 COMPONENT system)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/Kalmoro.lv2 DESTINATION . COMPONENT user EXCLUDE_FROM_ALL)
endif()
if(NOT WIN32)
  # What Debian asks of every package: the changelog (in Debian's format, compressed with neither
  # name nor time stamp, so that it is the same at every build) and the copyright file.
  set(debian_doc ${CMAKE_BINARY_DIR}/debian-doc)
  set(debian_sources ${PROJECT_SOURCE_DIR}/cmake/installer/debian)
  file(MAKE_DIRECTORY ${debian_doc})
  execute_process(COMMAND gzip -9n -c ${debian_sources}/changelog OUTPUT_FILE ${debian_doc}/changelog.gz
                  COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_sources}/changelog)
  install(FILES ${debian_doc}/changelog.gz ${debian_sources}/copyright DESTINATION share/doc/kalmoro
          COMPONENT system)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${KALMORO_VENDOR})
set(CPACK_PACKAGE_CONTACT ${KALMORO_EMAIL})
if(WIN32)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KALMORO_SUMMARY}, a VST 3 plug-in")
else()
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KALMORO_SUMMARY}, VST 3 and LV2 plug-ins")
endif()
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${KALMORO_VENDOR} ${PROJECT_NAME}")
set(CPACK_THREADS 2)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/installer/PerGenerator.cmake)
set(CPACK_KALMORO_BUILD_DIR ${CMAKE_BINARY_DIR})
set(CPACK_KALMORO_BUNDLE ${bundle})
if(WIN32)
  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_SYSTEM_NAME win64)
  # The setup program's version resource, with the plug-in module's version and vendor.
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsVersion.cmake)
  set(CPACK_KALMORO_WINDOWS_VERSION ${KALMORO_WINDOWS_VERSION})
  set(CPACK_KALMORO_COPYRIGHT ${KALMORO_COPYRIGHT})
  set(CPACK_KALMORO_SETUP_DESCRIPTION ${KALMORO_SETUP_DESCRIPTION})
  # Our own NSIS script (cmake/installer/NSIS.template.in): fixed folders, no start menu, no PATH.
  list(APPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/installer)
else()
  set(CPACK_GENERATOR DEB TGZ)
  # The target's architecture, which CPack would otherwise take from the build machine.
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KALMORO_DEBIAN_ARCH})
  set(CPACK_DEBIAN_PACKAGE_NAME kalmoro)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KALMORO_VENDOR} <${KALMORO_EMAIL}>")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Kalmoro is an audio effect for hosts that load VST 3 or LV2 plug-ins: a
resonant band-pass filter that sweeps, on a logarithmic scale, around a
Centre setting, driven by a free-running LFO (triangle, rising or falling saw,
0.05 to 2 Hz or ten times that) or held at the Centre in Manual mode. The
filtered signal is blended with the dry one between an input and an output
gain, and a bypass switch passes the input through. Its editor is a
resizable hardware-look panel in three looks.

The package installs the VST 3 bundle into /usr/lib/vst3 and its five
factory presets into /usr/share/vst3/presets, and the LV2 bundle, a stereo
and a mono plug-in with the same presets, into /usr/lib/lv2: the folders
where hosts look for plug-ins.]=])
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/installer/Strip.cmake)
  set(CPACK_KALMORO_STRIP ${CMAKE_STRIP})
endif()
include(CPack)
