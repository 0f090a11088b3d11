// The browser build's OpenGL: WebGL2 through emscripten's OpenGL ES 3.0 headers, under the names the
// renderer uses with libepoxy on the desktop.
#pragma once

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
