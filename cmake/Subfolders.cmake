# kalmoro_add_subfolders(): adds every subfolder of the current source folder that has a
# CMakeLists.txt, so a new benchmark or tool is one folder and nothing else.
function(kalmoro_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${entries})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
