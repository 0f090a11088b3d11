# Project-wide helpers: warnings, the source root on the include path, and the
# way executables link component libraries.

function(gw_library name)
  # gw_library(NAME SOURCES ... DEPS ...)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Component types register themselves from static initialisers in their own
# source files, so libraries that hold components are linked whole: otherwise
# the linker would drop every component no code names directly.
# Call it on every executable; it links nothing itself, it only says how.
function(gw_link_components target)
  foreach(lib IN LISTS GW_COMPONENT_LIBS)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()

# Every library that holds component types, lowest layer first.
set(GW_COMPONENT_LIBS gw_platform_core gw_platform_ui gw_platform_scene gw_platform_tween gw_platform_physics gw_platform_ads tovik_sdk gw_game_flow gw_game_tasks gw_game_menus
    CACHE INTERNAL "")
