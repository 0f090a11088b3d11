# Project-wide helpers: the source root on the include path, and the
# way executables link component libraries.

function(gw_library name)
  # gw_library(NAME SOURCES ... DEPS ...)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  # Installed libraries (the SDK's package) find their headers under include/.
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<INSTALL_INTERFACE:include>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  gw_link_components(${name})
endfunction()

# Component types register themselves from static initialisers in their own
# source files, so nothing else in the code lists them. The libraries are
# shared, so every registration runs when a program loads them, and programs
# keep every library they name even when no symbol of it is referenced.
# Called on every library of ours and on every executable.
function(gw_link_components target)
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
endfunction()

# Every library that holds component types, lowest layer first.
set(GW_COMPONENT_LIBS gw_platform_core gw_platform_ui gw_platform_scene gw_platform_tween gw_platform_physics gw_platform_character gw_platform_render_model gw_platform_anim gw_platform_ads tovik_sdk tovik_sdk_tools gw_game_flow gw_game_tasks gw_game_menus
    CACHE INTERNAL "")
