// The renderer's shaders. Each is written once, for both desktop OpenGL 3.3
// and OpenGL ES 3.00: only the version line put in front of it differs.
#pragma once

#include <string>

namespace gw::shaders {

// "#version 330 core" or "#version 300 es" with the precisions ES wants.
std::string versionLine(bool es);

extern const char* const sceneVertex;
extern const char* const sceneFragment;
extern const char* const shadowVertex;
extern const char* const shadowFragment;
extern const char* const uiVertex;
extern const char* const uiFragment;

} // namespace gw::shaders
