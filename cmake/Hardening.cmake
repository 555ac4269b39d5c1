# Debian's hardening flags for every native GCC build that may be packaged: the stack protector,
# _FORTIFY_SOURCE, format checks, relro with immediate binding (bindnow). They are read from
# dpkg-buildflags at configure time, as a Debian package build gets them, less the optimisation,
# debug and reproducibility flags, which the build type and the build tree own. The sanitizer,
# ThreadSanitizer and fuzz builds (never shipped) and the Windows cross build go without.
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR KALMORO_SANITIZE OR KALMORO_TSAN OR KALMORO_FUZZ)
  return()
endif()

find_program(KALMORO_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED) # package dpkg-dev
foreach(kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
  # Asked for the target's Debian architecture (a cross build's, not the build machine's),
  # without the caller's DEB_BUILD_OPTIONS (noopt, ...) and DEB_<kind>_SET/STRIP/APPEND/PREPEND.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DEB_BUILD_OPTIONS --unset=DEB_${kind}_SET --unset=DEB_${kind}_APPEND
            --unset=DEB_${kind}_STRIP --unset=DEB_${kind}_PREPEND DEB_HOST_ARCH=${KALMORO_DEBIAN_ARCH}
            "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all" "DEB_${kind}_MAINT_STRIP=-g -O2"
            ${KALMORO_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(hardening_${kind} UNIX_COMMAND "${flags}")
endforeach()
# dpkg 1.22 (trixie) adds these two for amd64 and arm64 as its hardening features `branch` (x86's
# control-flow protection, ARM's pointer authentication and branch target marks) and `stackclash`;
# bookworm's does not know them yet.
if(KALMORO_DEBIAN_ARCH STREQUAL "amd64")
  set(branch_protection -fcf-protection)
elseif(KALMORO_DEBIAN_ARCH STREQUAL "arm64")
  set(branch_protection -mbranch-protection=standard)
endif()
foreach(flag ${branch_protection} -fstack-clash-protection)
  foreach(kind CFLAGS CXXFLAGS)
    if(NOT flag IN_LIST hardening_${kind})
      list(APPEND hardening_${kind} ${flag})
    endif()
  endforeach()
endforeach()

add_compile_options(${hardening_CPPFLAGS})
foreach(language C CXX)
  foreach(flag IN LISTS hardening_${language}FLAGS)
    add_compile_options($<$<COMPILE_LANGUAGE:${language}>:${flag}>)
  endforeach()
endforeach()
add_link_options(${hardening_LDFLAGS})
list(JOIN hardening_CXXFLAGS " " shown_compile)
list(JOIN hardening_LDFLAGS " " shown_link)
message(STATUS "Hardening: ${hardening_CPPFLAGS} ${shown_compile}; linking: ${shown_link}")
