// Building, culling and sorting the frame's draw list.
#include "platform/render/DrawList.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/TransformMatrix.h"
#include "platform/render/Camera.h"
#include "platform/render/PrimitiveMeshes.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace gw {
namespace {

// Turns the scene tree into an ordered set of instanced draws. findView picks the camera and
// gather fills `all_`, both through the same walk, which accumulates world matrices from parent to
// child. cullAndSort then filters a list of items into `visible_`, sorts it and cuts it into
// `runs_`, whose entries are index ranges into `visible_`. Gathering therefore comes first, and
// each cullAndSort replaces the result of the one before. Bounding radii of the primitive meshes
// are computed once, on first use, and scaled for each object.
float meshRadius(PrimitiveMesh mesh) {
    static const std::array<float, 5> radii = [] {
        std::array<float, 5> r{};
        for (int i = 0; i < 5; ++i) r[i] = buildPrimitiveMesh(static_cast<PrimitiveMesh>(i)).radius;
        return r;
    }();
    return radii[static_cast<int>(mesh)];
}

// Parents are visited before their children, and an inactive object cuts off its whole subtree.
// `visit` is passed by reference so that one visitor serves the entire recursion.
template <class Visit>
void walk(const GameObject& object, const glm::mat4& parent, Visit& visit) {
    if (!object.activeSelf()) return;
    const Transform& t = object.transform();
    glm::mat4 world = parent * localMatrix(t);
    visit(object, world);
    for (const auto& child : object.children()) walk(*child, world, visit);
}

// Loaded scenes come first, in order, and the kept scene last; this order decides which camera
// findView takes.
template <class Visit>
void walkModel(const Context& ctx, Visit visit) {
    for (const auto& scene : const_cast<Context&>(ctx).scenes())
        for (const auto& root : scene->roots()) walk(*root, glm::mat4(1), visit);
    for (const auto& root : const_cast<Context&>(ctx).keptScene().roots()) walk(*root, glm::mat4(1), visit);
}

} // namespace

// In clip space a point is inside when -w <= x <= w, and likewise for y and z. Each bound becomes
// a plane by adding a row to the w row or subtracting it. The near plane uses z >= -w, which fits
// the -1 to 1 depth range of the projection made in findView.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& vp) {
    // From the rows of the matrix.
    glm::mat4 t = glm::transpose(vp);
    std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Unit normals make dot + w a distance in world units, which the sphere test in cullAndSort
    // compares with a radius. For example, (0, 0, 2, -4) becomes (0, 0, 1, -2), and a point at z =
    // 5 is 3 inside.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

bool boxTouches(const std::array<glm::vec4, 6>& planes, const glm::vec3& lo, const glm::vec3& hi) {
    // Outside when even the box's corner farthest along a plane's normal is behind it.
    for (const auto& p : planes) {
        // Picks the corner by the signs of the normal. The test is conservative: a box near a
        // frustum corner may pass while lying outside, which costs a draw but loses nothing
        // visible.
        glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (glm::dot(glm::vec3(p), far) + p.w < 0) return false;
    }
    return true;
}

ViewSetup DrawList::findView(const Context& ctx, float aspect) {
    ViewSetup v;
    const Camera* camera = nullptr;
    glm::mat4 cameraWorld(1);
    walkModel(ctx, [&](const GameObject& o, const glm::mat4& world) {
        // The visitor cannot stop the walk, so once a camera is found the remaining objects return
        // here.
        if (camera) return;
        if (auto* c = o.getComponent<Camera>(); c && c->enabled()) camera = c, cameraWorld = world;
    });
    if (camera) {
        v.fieldOfView = std::clamp(camera->fieldOfView, 1.f, 179.f);
        v.nearClip = std::max(camera->nearClip, 0.001f);
        // Keeps the depth range from being empty or reversed: near 0.3 with far 0.1 gives far 0.6.
        v.farClip = std::max(camera->farClip, v.nearClip * 2);
        const Color& c = camera->clearColor;
        v.clearColor = {c.r, c.g, c.b, c.a};
        // Only the camera's position and orientation count, not its scale.
        v.eye = glm::vec3(cameraWorld[3]);
        // The tiny offset keeps normalize from dividing by zero when a zero scale collapses the
        // axis; the result is then plain +z. The up vector gets the same treatment with +y.
        v.forward = glm::normalize(glm::vec3(cameraWorld[2]) + glm::vec3(0, 0, 1e-12f));
        glm::vec3 up = glm::normalize(glm::vec3(cameraWorld[1]) + glm::vec3(0, 1e-12f, 0));
        v.view = glm::lookAtLH(v.eye, v.eye + v.forward, up);
    } else {
        // A view from above and behind the site's origin.
        v.eye = {0, 9, -14};
        v.forward = glm::normalize(glm::vec3(0, 0, 2) - v.eye);
        v.view = glm::lookAtLH(v.eye, v.eye + v.forward, glm::vec3(0, 1, 0));
    }
    v.projection = glm::perspectiveLH_NO(glm::radians(v.fieldOfView), std::max(aspect, 1e-3f), v.nearClip, v.farClip);
    return v;
}

void DrawList::gather(const Context& ctx) {
    all_.clear();
    walkModel(ctx, [&](const GameObject& o, const glm::mat4& world) {
        auto* r = o.getComponent<MeshRenderer>();
        if (!r || !r->enabled()) return;
        glm::vec3 sx(world[0]), sy(world[1]), sz(world[2]);
        // The longest axis scales the bounding sphere: a scale of (1, 4, 2) multiplies the mesh's
        // radius by 4.
        float scale = std::max({glm::length(sx), glm::length(sy), glm::length(sz)});
        // The signed volume of the three axes. A scale of (-1, 1, 1) makes it negative, while (-1,
        // -1, 1) is just a half turn and stays positive.
        float det = glm::dot(glm::cross(sx, sy), sz);
        // Written as !(scale > 0) so that NaN is rejected too.
        if (!(scale > 0) || !std::isfinite(scale) || det == 0 || !std::isfinite(det)) return;
        DrawItem item;
        item.world = world;
        item.centre = glm::vec3(world[3]);
        item.radius = meshRadius(r->mesh) * scale;
        item.mesh = r->mesh;
        // A raw pointer that owns nothing: the material has to outlive the use of this list.
        item.material = r->material.get();
        item.translucent = item.material && item.material->color.a < 0.999f;
        item.mirrored = det < 0;
        item.source = r;
        all_.push_back(item);
    });
}

// `source` must not be this list's own items(), because `visible_` is cleared before `source` is
// read.
void DrawList::cullAndSort(const std::vector<DrawItem>& source, const glm::mat4& vp, const glm::mat4& view,
                           bool opaqueOnly) {
    const std::array<glm::vec4, 6> planes = frustumPlanes(vp);
    visible_.clear();
    for (const DrawItem& item : source) {
        if (opaqueOnly && item.translucent) continue;
        bool inside = true;
        // A sphere is dropped once its centre lies more than its radius behind one plane.
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), item.centre) + p.w < -item.radius) {
                inside = false;
                break;
            }
        if (!inside) continue;
        visible_.push_back(item);
        DrawItem& kept = visible_.back();
        kept.depth = (view * glm::vec4(item.centre, 1)).z;
        // Far enough that its bounding sphere is under about a fortieth of the view's
        // height (at 60 degrees), or drawn only into the shadow map: fewer vertices do.
        // (A box and a plane have no coarser version.)
        bool round = item.mesh != PrimitiveMesh::Box && item.mesh != PrimitiveMesh::Plane;
        // A sphere of radius 0.5 turns coarse beyond a depth of about 33.3. The absolute value
        // covers centres behind the eye whose sphere still reaches into view.
        kept.coarse = round && (opaqueOnly || kept.radius < 0.015f * std::abs(kept.depth));
    }
    // Opaque items compare mesh, coarseness, material and winding before depth, so items that can
    // share a draw end up adjacent. A field added to the run test below belongs here too, or runs
    // break up.
    std::sort(visible_.begin(), visible_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.translucent != b.translucent) return !a.translucent;
        if (a.translucent) return a.depth > b.depth; // far first
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.coarse != b.coarse) return !a.coarse;
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        if (a.mirrored != b.mirrored) return !a.mirrored;
        return a.depth < b.depth; // near first: less overdraw
    });
    runs_.clear();
    opaque_ = 0;
    for (std::size_t i = 0; i < visible_.size(); ++i) {
        const DrawItem& item = visible_[i];
        if (!item.translucent) ++opaque_;
        if (!runs_.empty()) {
            // Comparing with the run's first item is enough, since its other members already
            // matched it. Translucent items join only when neighbours in depth order, so back to
            // front is kept.
            const DrawItem& prev = visible_[runs_.back().first];
            if (prev.mesh == item.mesh && prev.material == item.material && prev.mirrored == item.mirrored &&
                prev.translucent == item.translucent && prev.coarse == item.coarse) {
                ++runs_.back().count;
                continue;
            }
        }
        runs_.push_back({i, 1});
    }
    // Opaque runs nearest first, by the far side of their nearest item, so
    // the depth test spares the pixels they cover behind them; the large
    // things everything stands on (the ground) reach far back and come last.
    // Shadow casters need no order.
    if (opaqueOnly) return;
    // Sorting put opaque items first, so their runs form a prefix; the translucent runs after it
    // keep their places.
    std::size_t opaqueRuns = 0;
    while (opaqueRuns < runs_.size() && !visible_[runs_[opaqueRuns].first].translucent) ++opaqueRuns;
    std::vector<std::pair<float, DrawRun>> keyed;
    keyed.reserve(opaqueRuns);
    for (std::size_t r = 0; r < opaqueRuns; ++r) {
        // Items at depths 5 and 20 with radius 1 give the key 6; a ground at depth 10 with radius
        // 100 gives 110 and goes last.
        float nearest = std::numeric_limits<float>::max();
        for (std::size_t i = runs_[r].first; i < runs_[r].first + runs_[r].count; ++i)
            nearest = std::min(nearest, visible_[i].depth + visible_[i].radius);
        keyed.emplace_back(nearest, runs_[r]);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Only the run records move. `visible_` stays as it was, so each run's `first` still indexes
    // the right items and the instance data filled in that order.
    for (std::size_t r = 0; r < opaqueRuns; ++r) {
        runs_[r] = keyed[r].second;
        runs_[r].nearest = keyed[r].first;
    }
}

} // namespace gw
