// Building a GL program from one vertex and one fragment shader of
// platform/render/Shaders (the version line for desktop GL or ES put in front).
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace gw {

// The linked program, or 0 with `why` saying which stage failed and the
// driver's log. `what` names the program in that text ("the particle shader").
GLuint buildShaderProgram(bool es, const char* vertex, const char* fragment, const std::string& what, std::string& why);

// Tells the driver that no program is to be built for a while, so it may drop
// what compiling needs (Mesa keeps GLSL's built-in functions, about 7 MB,
// until told; the next build makes them again in a few milliseconds). Called
// once a batch of programs is built. Nothing where the context cannot say it.
void releaseShaderCompiler();

} // namespace gw
