# Who and what the product is, in one place: the project's name and version (project() in
# CMakeLists.txt) and the values below. CMake configures them into one header,
# params/Identity.h (from params/Identity.h.in), which the factory, the LV2 plug-ins, their UI
# and the Turtle generator read; the version resources (cmake/WindowsVersion.cmake) and the
# packages (cmake/Packaging.cmake) read the same values here.
set(KALMORO_VENDOR "Kalmoro DSP")
set(KALMORO_EMAIL "support@kalmoro-dsp.example")
set(KALMORO_HOMEPAGE "https://kalmoro-dsp.example/")
# Kalmoro is not free software: its licence is the vendor's, published there.
set(KALMORO_LICENSE "https://kalmoro-dsp.example/license")
set(KALMORO_SUMMARY "Swept band-pass who-who filter effect")

# The VST 3 class IDs by which hosts know the processor and the controller (32 hex digits, as
# moduleinfo.json and hosts write them). They share their first 15 bytes.
set(KALMORO_PROCESSOR_CLASS_ID 6B616C6D6F726F2077686F2D77686F01)
set(KALMORO_CONTROLLER_CLASS_ID 6B616C6D6F726F2077686F2D77686F02)

# The LV2 plug-ins: the stereo one's URI, which every other LV2 URI of ours extends (the mono
# plug-in's, the UIs', the look-and-size messages and state keys), and the binaries' names.
set(KALMORO_LV2_URI "http://kalmoro-dsp.example/lv2/kalmoro")
set(KALMORO_LV2_BINARY Kalmoro)
set(KALMORO_LV2_UI_BINARY KalmoroUI)
# LV2 has no major version, the URI stands for it: every Kalmoro 1 release keeps the URIs. Its
# minor version counts the project's minor and its micro the patch, each doubled, as LV2 wants a
# release's numbers even (an odd one is a development version) and a minor version above 0
# (0 reads as unstable): 1.0.0 is LV2 version 2.0.
if(NOT PROJECT_VERSION_MAJOR EQUAL 1)
  message(FATAL_ERROR "A new major version needs LV2 URIs of its own, or a new rule for the LV2 version")
endif()
math(EXPR KALMORO_LV2_MINOR_VERSION "2 * (${PROJECT_VERSION_MINOR} + 1)")
math(EXPR KALMORO_LV2_MICRO_VERSION "2 * ${PROJECT_VERSION_PATCH}")

# A class ID as the four 32-bit words of the SDK's FUID constructor.
function(kalmoro_class_id_words hex out)
  set(words "")
  foreach(at 0 8 16 24)
    string(SUBSTRING ${hex} ${at} 8 word)
    list(APPEND words "0x${word}")
  endforeach()
  list(JOIN words ", " words)
  set(${out} ${words} PARENT_SCOPE)
endfunction()
kalmoro_class_id_words(${KALMORO_PROCESSOR_CLASS_ID} KALMORO_PROCESSOR_CLASS_ID_WORDS)
kalmoro_class_id_words(${KALMORO_CONTROLLER_CLASS_ID} KALMORO_CONTROLLER_CLASS_ID_WORDS)
configure_file(${PROJECT_SOURCE_DIR}/params/Identity.h.in ${PROJECT_BINARY_DIR}/generated/params/Identity.h @ONLY)
