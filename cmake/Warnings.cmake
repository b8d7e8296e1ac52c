# Warnings for our own targets. Third-party headers come in through imported targets or the
# system include folders, which the compiler treats as system headers: their warnings never
# show, so -Werror only ever stops on the engine's own code.
option(TDL_WERROR "Treat compiler warnings as errors (CI sets this)" OFF)

function(tdl_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic
    -Wshadow -Wconversion -Wold-style-cast -Wnon-virtual-dtor -Wunused-parameter)
  # clang's -Wconversion also reports signedness changes, which GCC's does not in C++: keep one
  # warning set whichever compiler builds.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
  if(TDL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
