# One set of warning flags for every target the project builds (libraries,
# programs, tests, tools, fuzz targets and benchmarks): the interface target
# gw_warnings, linked to each of them at the end of configuration, so a target
# added anywhere gets it without naming it.
#
# GW_WARNINGS_AS_ERRORS: AUTO (the default) turns warnings into errors when the
# environment variable CI is set (not empty, 0 or false), so continuous-integration builds
# stay at zero warnings while a local build still finishes; ON or OFF decides.
set(GW_WARNINGS_AS_ERRORS AUTO CACHE STRING "Treat compiler warnings as errors: AUTO (when CI is set), ON or OFF")
set_property(CACHE GW_WARNINGS_AS_ERRORS PROPERTY STRINGS AUTO ON OFF)

if(GW_WARNINGS_AS_ERRORS STREQUAL "AUTO")
  # CI=true, CI=1 or any other value turns them on; empty, 0, false, off or no does not.
  string(TOLOWER "$ENV{CI}" _gw_ci)
  if(_gw_ci STREQUAL "" OR _gw_ci MATCHES "^(0|false|off|no|n)$")
    set(_gw_werror OFF)
  else()
    set(_gw_werror ON)
  endif()
elseif(GW_WARNINGS_AS_ERRORS)
  set(_gw_werror ON)
else()
  set(_gw_werror OFF)
endif()

add_library(gw_warnings INTERFACE)
target_compile_options(gw_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
# GCC 12's -Wrestrict misfires on std::string concatenation once the optimiser
# inlines it (the release build): "memcpy accessing 9223372036854775810 or more
# bytes" at `"text" + std::string(...)`. GCC 13 no longer does.
target_compile_options(gw_warnings INTERFACE
                       $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
# The browser build's libc++ has only the experimental coroutine header, which
# platform/web/compat/coroutine wraps on purpose: clang's notice about it says
# nothing about our code.
if(EMSCRIPTEN)
  target_compile_options(gw_warnings INTERFACE -Wno-deprecated-experimental-coroutine)
endif()
if(_gw_werror)
  target_compile_options(gw_warnings INTERFACE -Werror)
endif()
message(STATUS "Groundwork: warnings as errors ${_gw_werror}")

# Links gw_warnings to every library and program defined in DIR and below.
function(gw_warn_every_target dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE gw_warnings)
    endif()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    gw_warn_every_target(${child})
  endforeach()
endfunction()
