// Where the sun's shadow map lies: an orthographic view of the sun fitted to
// the part of the camera's view that can show shadows, so that its texels are
// as small as the view allows and thin things (ropes, poles, rails) still cast.
#pragma once

#include "platform/render/DrawList.h"

#include <glm/glm.hpp>

#include <vector>

namespace gw {

struct ShadowFrame {
    glm::mat4 viewProjection{1};
    float texelMetres = 0; // the size of one shadow-map texel on the ground, about
    float depthMetres = 1; // the depth range the map's [0, 1] covers
};

// The sun's view (`sun` points towards it) over the camera's view slice from
// the near plane out to where its corner rays meet the ground (`groundY`), at
// most `shadowDistance`; the casters of `items` between the slice and the sun
// (up to `casterReach` beyond it) still throw their shadows into it, and the
// depth range covers no more than that. Its size
// is rounded up to whole steps and its centre to whole texels, so the map does
// not shimmer as the camera glides.
ShadowFrame fitShadowFrame(const ViewSetup& view, float aspect, const glm::vec3& sun,
                           const std::vector<DrawItem>& items, int mapSize, float groundY = -2.0f,
                           float shadowDistance = 60.0f, float casterReach = 80.0f);

// A caster's world matrix for the shadow map: what is thinner than `thinnest`
// across (a rope, a pole, a rail, a board's edge) casts as if that thick, since
// thinner than about two texels a shadow falls into a dashed line as it
// crosses them. Planes are left as they are.
glm::mat4 shadowCasterMatrix(const glm::mat4& world, PrimitiveMesh mesh, float thinnest);
// The smallest size across of a caster (planes: none, a huge value): only
// those under the thinnest size are widened.
float casterThickness(const glm::mat4& world, PrimitiveMesh mesh);

} // namespace gw
