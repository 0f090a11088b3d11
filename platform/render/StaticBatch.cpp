// Telling still objects from moving ones, and baking the still ones into the
// cells' world-space buffers (see StaticBatch.h for why it is observed).
#include "platform/render/StaticBatch.h"

#include "platform/core/Object.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/ShadowFrame.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace gw {
namespace {

// The built-in meshes, full then coarse, made once.
const MeshData& meshData(PrimitiveMesh mesh, bool coarse) {
    static const std::array<MeshData, 10> all = [] {
        std::array<MeshData, 10> m;
        for (int i = 0; i < 10; ++i) m[i] = buildPrimitiveMesh(static_cast<PrimitiveMesh>(i % 5), i >= 5);
        return m;
    }();
    return all[static_cast<int>(mesh) + (coarse ? 5 : 0)];
}

bool round(PrimitiveMesh mesh) { return mesh != PrimitiveMesh::Box && mesh != PrimitiveMesh::Plane; }

struct LitVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

std::uint8_t unit(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Appends `mesh` through `world` to the vertices, its triangles to `indices`;
// a mirrored matrix turns their winding back, so every triangle of a buffer
// winds the same way.
template <class Vertex, class Make>
void bake(const MeshData& mesh, const glm::mat4& world, std::vector<Vertex>& vertices,
          std::vector<std::uint32_t>& indices, Make make) {
    auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::mat3 turn(world);
    for (const MeshVertex& v : mesh.vertices) {
        glm::vec3 p(world * glm::vec4(v.position[0], v.position[1], v.position[2], 1));
        // As the lit shader does for an instance: the matrix's upper 3 x 3,
        // normalised per pixel.
        glm::vec3 n = turn * glm::vec3(v.normal[0], v.normal[1], v.normal[2]);
        vertices.push_back(make(p, n, v));
    }
    const bool mirrored = glm::determinant(turn) < 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        indices.push_back(base + mesh.indices[i]);
        indices.push_back(base + mesh.indices[i + (mirrored ? 2 : 1)]);
        indices.push_back(base + mesh.indices[i + (mirrored ? 1 : 2)]);
    }
}

// Grows a box over a bounding sphere.
void cover(MergedChunk& c, const glm::vec3& centre, float radius) {
    if (c.objects == 0) {
        c.lo = centre - glm::vec3(radius);
        c.hi = centre + glm::vec3(radius);
    } else {
        c.lo = glm::min(c.lo, centre - glm::vec3(radius));
        c.hi = glm::max(c.hi, centre + glm::vec3(radius));
    }
}

template <class Vertex>
void upload(MergedChunk& c, const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices, bool lit) {
    if (!c.vao) {
        glGenVertexArrays(1, &c.vao);
        glGenBuffers(1, &c.vertices);
        glGenBuffers(1, &c.indices);
        glBindVertexArray(c.vao);
        glBindBuffer(GL_ARRAY_BUFFER, c.vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.indices);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        if (lit) {
            // The lit shader's per-instance colour comes per vertex here; its
            // world matrix (attributes 3 to 6) is left off: the vertices are
            // in world space and the pass sets the identity as constants.
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(LitVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, uv)));
            glEnableVertexAttribArray(7);
            glVertexAttribPointer(7, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offsetof(LitVertex, color)));
        }
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, c.vertices);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(std::uint32_t), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void release(MergedChunk& c) {
    if (!c.vao) return;
    glDeleteVertexArrays(1, &c.vao);
    GLuint buffers[] = {c.vertices, c.indices};
    glDeleteBuffers(2, buffers);
    c.vao = c.vertices = c.indices = 0;
}

} // namespace

StaticBatch::~StaticBatch() { clear(); }

void StaticBatch::clear() {
    for (auto& [key, c] : lit_) release(c);
    for (auto& [key, c] : shadow_) release(c);
    lit_.clear();
    shadow_.clear();
    entries_.clear();
    merged_ = 0;
    ++shadowVersion_;
}

void StaticBatch::update(const std::vector<DrawItem>& all, bool enabled, std::vector<DrawItem>& moving) {
    moving.clear();
    if (!enabled) {
        if (!entries_.empty() || !lit_.empty()) clear();
        moving = all;
        return;
    }
    ++frame_;
    for (const DrawItem& item : all) {
        // See-through things are sorted back to front every frame: never merged.
        if (item.translucent || !item.source) {
            moving.push_back(item);
            continue;
        }
        auto [it, fresh] = entries_.try_emplace(item.source->handle().get());
        Entry& e = it->second;
        if (fresh) {
            e.pin = item.source->handle();
        } else if (e.mesh != item.mesh || e.material != item.material ||
                   std::memcmp(&e.world, &item.world, sizeof e.world) != 0) {
            e.still = 0;
            e.settle = kRejoinFrames;
            if (e.litChunk) leave(e);
        } else if (e.still < e.settle) {
            ++e.still;
        }
        e.world = item.world;
        e.mesh = item.mesh;
        e.material = item.material;
        e.radius = item.radius;
        e.seen = frame_;
        if (!e.litChunk && e.still >= e.settle) join(e, item);
        if (!e.litChunk) moving.push_back(item);
    }
    // What was not drawn this frame (deactivated, switched off, destroyed,
    // turned see-through) leaves.
    for (auto it = entries_.begin(); it != entries_.end();)
        if (it->second.seen != frame_) {
            if (it->second.litChunk) leave(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    if (litDirty_) rebuildLit();
}

void StaticBatch::join(Entry& e, const DrawItem& item) {
    const bool large = item.radius > kCell / 2;
    const int big = std::numeric_limits<int>::min();
    // Cells centred on the origin, which a level is laid out about.
    auto cell = [&](float v) { return large ? big : int(std::floor(v / kCell + 0.5f)); };
    const int x = cell(item.centre.x), z = cell(item.centre.z);
    std::string texture = item.material ? item.material->texture : std::string();
    e.litChunk = &lit_[{x, z, texture}];
    e.shadowChunk = &shadow_[{x, z}];
    e.litChunk->dirty = e.shadowChunk->dirty = true;
    litDirty_ = shadowDirty_ = true;
    ++merged_;
}

void StaticBatch::leave(Entry& e) {
    e.litChunk->dirty = e.shadowChunk->dirty = true;
    e.litChunk = e.shadowChunk = nullptr;
    litDirty_ = shadowDirty_ = true;
    --merged_;
}

void StaticBatch::rebuildLit() {
    litDirty_ = false;
    struct Bake {
        std::vector<LitVertex> vertices;
        std::vector<std::uint32_t> fullRound, flat, coarseRound;
        std::vector<const Entry*> round;
    };
    std::map<MergedChunk*, Bake> bakes;
    for (auto& [key, c] : lit_)
        if (c.dirty) {
            bakes[&c];
            c.objects = 0;
            c.roundRadii.clear();
            c.fullEnds.clear();
            c.coarseEnds.clear();
            c.textured = false;
        }
    for (auto& [key, e] : entries_) {
        if (!e.litChunk || !e.litChunk->dirty) continue;
        MergedChunk& c = *e.litChunk;
        Bake& b = bakes[&c];
        Color col = e.material ? e.material->color : Color{1, 0, 1, 1};
        std::uint8_t rgba[4] = {unit(col.r), unit(col.g), unit(col.b), unit(col.a)};
        auto make = [&](const glm::vec3& p, const glm::vec3& n, const MeshVertex& v) {
            LitVertex out{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {v.uv[0], v.uv[1]}, {rgba[0], rgba[1], rgba[2], rgba[3]}};
            return out;
        };
        if (round(e.mesh))
            b.round.push_back(&e);
        else
            bake(meshData(e.mesh, false), e.world, b.vertices, b.flat, make);
        cover(c, glm::vec3(e.world[3]), e.radius);
        ++c.objects;
        if (e.material && !e.material->texture.empty() && !c.textured) c.textured = true, c.material = *e.material;
    }
    for (auto& [chunk, b] : bakes) {
        MergedChunk& c = *chunk;
        c.dirty = false;
        // The round ones full, largest first, and coarse, smallest first: the
        // ones small enough on screen to draw coarse are a run at the front of
        // the coarse ones, the others a run at the front of the full ones.
        std::sort(b.round.begin(), b.round.end(), [](const Entry* x, const Entry* y) { return x->radius > y->radius; });
        // A plain reference: clang 14 (the browser build's) cannot capture a structured binding.
        std::vector<LitVertex>& vertices = b.vertices;
        auto bakeRound = [&](const Entry* e, bool coarse, std::vector<std::uint32_t>& into) {
            Color col = e->material ? e->material->color : Color{1, 0, 1, 1};
            std::uint8_t rgba[4] = {unit(col.r), unit(col.g), unit(col.b), unit(col.a)};
            auto make = [&](const glm::vec3& p, const glm::vec3& n, const MeshVertex& v) {
                LitVertex out{
                    {p.x, p.y, p.z}, {n.x, n.y, n.z}, {v.uv[0], v.uv[1]}, {rgba[0], rgba[1], rgba[2], rgba[3]}};
                return out;
            };
            bake(meshData(e->mesh, coarse), e->world, vertices, into, make);
        };
        for (const Entry* e : b.round) {
            bakeRound(e, false, b.fullRound);
            c.fullEnds.push_back(static_cast<int>(b.fullRound.size()));
            c.roundRadii.push_back(e->radius);
        }
        for (auto it = b.round.rbegin(); it != b.round.rend(); ++it) {
            bakeRound(*it, true, b.coarseRound);
            c.coarseEnds.push_back(static_cast<int>(b.coarseRound.size()));
        }
        // [full round][boxes and planes][coarse round].
        std::vector<std::uint32_t> indices = std::move(b.fullRound);
        c.flatFirst = static_cast<int>(indices.size());
        indices.insert(indices.end(), b.flat.begin(), b.flat.end());
        c.flatCount = static_cast<int>(b.flat.size());
        indices.insert(indices.end(), b.coarseRound.begin(), b.coarseRound.end());
        c.fullCount = static_cast<int>(indices.size());
        upload(c, b.vertices, indices, true);
    }
    for (auto it = lit_.begin(); it != lit_.end();)
        if (it->second.objects == 0) {
            release(it->second);
            it = lit_.erase(it);
        } else {
            ++it;
        }
}

void StaticBatch::updateShadow(float thinnest) {
    // A new thinnest size changes the casters under either size only.
    for (auto& [key, c] : shadow_)
        if (!c.dirty && c.thinnest != thinnest && c.smallest < std::max(c.thinnest, thinnest)) {
            c.dirty = true;
            shadowDirty_ = true;
        }
    if (!shadowDirty_) return;
    shadowDirty_ = false;
    ++shadowVersion_;
    struct Bake {
        std::vector<glm::vec3> vertices;
        std::vector<std::uint32_t> indices;
    };
    std::map<MergedChunk*, Bake> bakes;
    for (auto& [key, c] : shadow_)
        if (c.dirty) {
            bakes[&c];
            c.objects = 0;
            c.smallest = 1e30f;
            c.thinnest = thinnest;
        }
    for (auto& [key, e] : entries_) {
        if (!e.shadowChunk || !e.shadowChunk->dirty) continue;
        MergedChunk& c = *e.shadowChunk;
        Bake& b = bakes[&c];
        // Shadow casters are drawn with the coarse meshes: their faces lie
        // just inside the full ones, so they never shadow those.
        bake(meshData(e.mesh, true), shadowCasterMatrix(e.world, e.mesh, thinnest), b.vertices, b.indices,
             [](const glm::vec3& p, const glm::vec3&, const MeshVertex&) { return p; });
        cover(c, glm::vec3(e.world[3]), e.radius + thinnest);
        c.smallest = std::min(c.smallest, casterThickness(e.world, e.mesh));
        ++c.objects;
    }
    for (auto& [chunk, b] : bakes) {
        chunk->dirty = false;
        chunk->fullCount = static_cast<int>(b.indices.size());
        upload(*chunk, b.vertices, b.indices, false);
    }
    for (auto it = shadow_.begin(); it != shadow_.end();)
        if (it->second.objects == 0) {
            release(it->second);
            it = shadow_.erase(it);
        } else {
            ++it;
        }
}

} // namespace gw
