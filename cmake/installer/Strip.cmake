# Run by cpack for each Linux package, on its staged files (CPACK_PRE_BUILD_SCRIPTS,
# cmake/Packaging.cmake): every ELF file is stripped as Debian's dh_strip strips a shared
# library, so the packages ship no debug information while the build tree keeps it.
# CPACK_STRIP_FILES would not do: it strips only what install(TARGETS) installs, and the bundles
# are installed as folders.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_KALMORO_STRIP}" --remove-section=.comment --remove-section=.note
                            --strip-unneeded "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
