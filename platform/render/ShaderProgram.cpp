// Compiling and linking the renderer's shader programs.
#include "platform/render/ShaderProgram.h"

#include "platform/render/Shaders.h"

namespace gw {

namespace {

// Compiles the two stages in turn, each with the version line in front, then links them into one
// program. The first step that fails ends the build with 0 and leaves the driver's log in why.
// Shader objects do not outlive the build; the caller owns the program returned.
GLuint compileStage(GLenum kind, const std::string& source, const std::string& what, std::string& why) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Longer logs are cut to 1023 characters and a terminating zero.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        why = what + " does not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GLuint buildShaderProgram(bool es, const char* vertex, const char* fragment, const std::string& what,
                          std::string& why) {
    GLuint v = compileStage(GL_VERTEX_SHADER, shaders::versionLine(es) + vertex, what, why);
    if (!v) return 0;
    GLuint f = compileStage(GL_FRAGMENT_SHADER, shaders::versionLine(es) + fragment, what, why);
    // The vertex shader already exists here and would leak without this delete.
    if (!f) return glDeleteShader(v), 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // While attached, a shader is only marked for deletion; GL frees it along with the program, so
    // the link failure below deletes just the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        why = what + " does not link: " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void releaseShaderCompiler() {
#ifndef __EMSCRIPTEN__
    // Core from OpenGL 4.1 and in every ES; before that with ARB_ES2_compatibility.
    static const bool available =
        !epoxy_is_desktop_gl() || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
    if (available) glReleaseShaderCompiler();
#endif
}

} // namespace gw
