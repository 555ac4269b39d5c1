# Our own code builds clean under these; KALMORO_WERROR (on in CI) makes them errors.
option(KALMORO_WERROR "Treat warnings in our own code as errors" OFF)
# The compilers' options only: windres, which compiles a target's Windows resources, has none.
function(kalmoro_warnings target)
  target_compile_options(${target} PRIVATE
                         "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Wshadow;$<$<BOOL:${KALMORO_WERROR}>:-Werror>>")
endfunction()
