// Fitting the sun's shadow map to the camera's view.
#include "platform/render/ShadowFrame.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace gw {

ShadowFrame fitShadowFrame(const ViewSetup& view, float aspect, const glm::vec3& sun,
                           const std::vector<DrawItem>& items, int mapSize, float groundY, float shadowDistance,
                           float casterReach) {
    glm::mat4 toWorld = glm::inverse(view.view);
    glm::vec3 right = glm::normalize(glm::vec3(toWorld[0])), up = glm::normalize(glm::vec3(toWorld[1]));
    float t = std::tan(glm::radians(view.fieldOfView) / 2);
    // The corner rays, per unit of distance along the view: where the lowest
    // of them all meet the ground, nothing farther can be seen but sky.
    std::array<glm::vec3, 4> rays;
    int n = 0;
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) rays[n++] = view.forward + right * (sx * t * aspect) + up * (sy * t);
    float farthest = std::min(view.farClip, shadowDistance);
    float reach = 0;
    bool allDown = true;
    for (const auto& r : rays) {
        if (r.y >= -1e-3f || view.eye.y <= groundY) {
            allDown = false;
            break;
        }
        reach = std::max(reach, (view.eye.y - groundY) / -r.y);
    }
    if (allDown) farthest = std::min(farthest, std::max(reach, view.nearClip * 2));

    glm::vec3 lightUp = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(glm::vec3(0), -sun, lightUp);
    // The slice's corners in the sun's view: x and y across the map, -z along the light.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (float z : {view.nearClip, farthest})
        for (const auto& r : rays) {
            glm::vec3 c = glm::vec3(lightView * glm::vec4(view.eye + r * z, 1));
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    // Whole metres of size, in steps of an eighth, so small turns of the view
    // keep the same texel size; whole texels of position.
    auto stepUp = [](float size) {
        float step = std::exp2(std::floor(std::log2(std::max(size, 1.0f)))) / 8;
        return std::ceil(size / step) * step;
    };
    float side = stepUp(std::max(hi.x - lo.x, hi.y - lo.y) + 1.0f);
    float texel = side / float(mapSize);
    glm::vec2 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
    centre = glm::floor(centre / texel) * texel;
    float half = side / 2;

    // The depth range: from the slice's far side back to the highest caster
    // over the slice that lies towards the sun, at most casterReach beyond it.
    float nearest = -hi.z, deepest = -lo.z; // distances along the light
    float casters = nearest;
    for (const DrawItem& item : items) {
        // Things as large as the map (the ground) receive rather than cast:
        // their part over the map lies within the slice already.
        if (item.translucent || item.radius > half) continue;
        glm::vec3 c = glm::vec3(lightView * glm::vec4(item.centre, 1));
        if (c.x + item.radius < centre.x - half || c.x - item.radius > centre.x + half ||
            c.y + item.radius < centre.y - half || c.y - item.radius > centre.y + half)
            continue;
        casters = std::min(casters, -c.z - item.radius);
    }
    float front = std::max(casters, nearest - casterReach) - 0.5f;
    float back = deepest + 0.5f;
    // Whole metres of depth as well, so the depth scale (and with it the bias)
    // changes only in steps.
    front = std::floor(front);
    back = std::ceil(back);
    ShadowFrame frame;
    glm::mat4 projection = glm::ortho(centre.x - half, centre.x + half, centre.y - half, centre.y + half, front, back);
    frame.viewProjection = projection * lightView;
    frame.texelMetres = texel;
    frame.depthMetres = back - front;
    return frame;
}

namespace {
// The built-in meshes are a unit across (cylinders and capsules two high).
float across(const glm::mat4& world, PrimitiveMesh mesh, int axis) {
    bool tall = axis == 1 && (mesh == PrimitiveMesh::Cylinder || mesh == PrimitiveMesh::Capsule);
    return glm::length(glm::vec3(world[axis])) * (tall ? 2.0f : 1.0f);
}
} // namespace

glm::mat4 shadowCasterMatrix(const glm::mat4& world, PrimitiveMesh mesh, float thinnest) {
    glm::mat4 m = world;
    if (!(thinnest > 0) || mesh == PrimitiveMesh::Plane) return m;
    for (int axis = 0; axis < 3; ++axis) {
        float a = across(world, mesh, axis);
        if (a > 0 && a < thinnest) m[axis] *= thinnest / a;
    }
    return m;
}

float casterThickness(const glm::mat4& world, PrimitiveMesh mesh) {
    if (mesh == PrimitiveMesh::Plane) return 1e30f;
    return std::min({across(world, mesh, 0), across(world, mesh, 1), across(world, mesh, 2)});
}

} // namespace gw
