# The browser build (Debian's emscripten): where the libraries built from Debian's source packages are
# (scripts/install-web-deps), the flags every file needs, and the headers that fill what emscripten's
# standard library lacks.
set(GW_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for WebAssembly")
if(NOT EXISTS "${GW_WEB_PREFIX}/include/SDL2")
  message(FATAL_ERROR "No WebAssembly libraries in ${GW_WEB_PREFIX}: run scripts/install-web-deps (make web does)")
endif()
# Ours first: emscripten's own sysroot has an SDL2 description that asks for its downloaded port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${GW_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${GW_WEB_PREFIX}")
set(SDL2_DIR "${GW_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "SDL2 built from Debian's source" FORCE)
set(ENV{PKG_CONFIG_LIBDIR} "${GW_WEB_PREFIX}/lib/pkgconfig:${GW_WEB_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Threads (the ad networks' clock, the asynchronous scene load) and exceptions work as on the desktop.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
include_directories(BEFORE "${PROJECT_SOURCE_DIR}/platform/web/compat")

# Libraries are archives here; programs take every member of the component libraries (web/CMakeLists.txt),
# so the component types register as they do from the desktop's shared libraries.
set(GW_LIBRARY_KIND STATIC)
