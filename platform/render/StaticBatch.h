// Static geometry merged: the objects that keep still are baked, in world
// space, into one vertex buffer per grid cell (and per texture) for the lit
// pass and one per cell for the shadow pass, so a level is a handful of draw
// calls; what moves stays instanced.
//
// Which objects are static is observed, not guessed. A transform's fields are
// plain values that tweens, animations, physics, the character, the console
// and re-parenting all write directly, and a parent's move moves its children
// without touching them; a mark set by Transform writes would need every one
// of those writers (and every future one) to cooperate, and a guess from
// component types misses a tween that starts later or a console `set`. The
// renderer already works out every drawn object's world matrix each frame, so
// comparing it (with the mesh and the material) against what the merged
// buffer holds is cheap (a lookup and a comparison of 16 floats per object)
// and sound: any change, by whatever means, takes the object out of the batch
// on the very frame it shows, and it is drawn instanced where it now is. An
// object that stops being drawn (deactivated, its renderer switched off,
// destroyed, turned see-through) leaves too. One that is new joins after two
// still frames; one that moved joins back only after kRejoinFrames still ones,
// so something that moves now and then does not rebuild its cell every time.
// A cell's buffers are rebuilt only on the frame one of its objects joins or
// leaves.
#pragma once

#include "platform/render/DrawList.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace gw {

class Object;

// A baked buffer of one cell: what the passes draw, and its world bounds.
struct MergedChunk {
    glm::vec3 lo{0}, hi{0};
    std::size_t objects = 0;
    // Lit chunks: whether its objects share a texture (one of their materials
    // in `material`, for its picture; colours come per vertex). Its indices:
    // the round objects with full meshes, largest first (the radii in
    // `roundRadii`, the index count after each in `fullEnds`), then the boxes
    // and planes (from flatFirst, flatCount of them), then the round objects
    // coarse, smallest first (the count after each, from the end of the boxes,
    // in `coarseEnds`): for any size under which a round object draws coarse,
    // the full ones are a run from 0 and the rest a run from flatFirst.
    // Shadow chunks: every mesh coarse. fullCount: all indices.
    bool textured = false;
    Material material;
    std::vector<float> roundRadii;
    std::vector<int> fullEnds, coarseEnds;
    unsigned vao = 0, vertices = 0, indices = 0;
    int fullCount = 0, flatFirst = 0, flatCount = 0;
    // Shadow chunks: the thinnest size a caster was widened to when baked,
    // and the smallest size across of its objects (which need a rebake when
    // the thinnest size changes).
    float thinnest = 0, smallest = 1e30f;
    bool dirty = true;
};

class StaticBatch {
public:
    // A cell's side, in metres, on the ground (x and z); objects larger than
    // half of it (the ground) share one chunk per texture.
    static constexpr float kCell = 32.0f;
    static constexpr int kNewSettle = 2;
    static constexpr int kRejoinFrames = 120;

    StaticBatch() = default;
    StaticBatch(const StaticBatch&) = delete;
    StaticBatch& operator=(const StaticBatch&) = delete;
    ~StaticBatch(); // needs the renderer's GL context when it holds buffers

    // Splits this frame's items (DrawList::all) into the merged ones and
    // `moving`, the rest, to be drawn instanced; rebuilds the lit buffers of
    // the cells an object joined or left. Off (`enabled` false): everything
    // is moving and the buffers are let go.
    void update(const std::vector<DrawItem>& all, bool enabled, std::vector<DrawItem>& moving);
    // The shadow casters' buffers with things thinner than `thinnest` widened
    // to it (the shadow map's minimum thickness); rebakes what changed.
    void updateShadow(float thinnest);

    const std::map<std::tuple<int, int, std::string>, MergedChunk>& lit() const { return lit_; }
    const std::map<std::pair<int, int>, MergedChunk>& shadow() const { return shadow_; }
    // Changes whenever a shadow buffer is rebaked: the shadow map must be drawn again.
    std::uint64_t shadowVersion() const { return shadowVersion_; }
    std::size_t mergedObjects() const { return merged_; }

private:
    struct Entry {
        std::shared_ptr<Object*> pin; // keeps the key's address from being reused while tracked
        glm::mat4 world{1};
        PrimitiveMesh mesh = PrimitiveMesh::Box;
        const Material* material = nullptr;
        float radius = 0;
        std::uint64_t seen = 0;
        int still = 0, settle = kNewSettle;
        MergedChunk* litChunk = nullptr;
        MergedChunk* shadowChunk = nullptr;
    };
    void join(Entry& e, const DrawItem& item);
    void leave(Entry& e);
    void rebuildLit();
    void clear();

    std::unordered_map<const void*, Entry> entries_;
    std::map<std::tuple<int, int, std::string>, MergedChunk> lit_;
    std::map<std::pair<int, int>, MergedChunk> shadow_;
    std::uint64_t frame_ = 0, shadowVersion_ = 0;
    std::size_t merged_ = 0;
    bool litDirty_ = false, shadowDirty_ = false;
};

} // namespace gw
