#pragma once
// Static batching: opaque scenery that stays still is drawn one mesh per look of material,
// rather than one draw per object and material. A renderer joins when first drawn, unless a
// body moves it; it leaves at once when it moves, or when its mesh or one of its materials is
// replaced (a renderer's own instance, say), and the batches it leaves are combined again. One
// that has moved joins again once it has stayed still for a while. A material's look is all that it
// draws with (shader, values, textures, keywords, queue), so that materials written out alike in a
// scene draw together.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"

namespace platform {

class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;

// Whether two materials draw alike; their names may differ.
bool SameLook(const Material& a, const Material& b);
// Whether a material blends over what is behind it (its colour's alpha below 1).
bool Transparent(const Material& m);

class StaticBatches {
  public:
    // Frames an object that has moved stays still before it joins a batch again: one that
    // moves now and then (a barrier) does not have its batch combined again at each stop.
    static constexpr int kStillFrames = 30;

    // Batches are of scenery near each other, in cubes of this side, so that a camera draws
    // only those of the cubes in its view.
    static constexpr float kCellMetres = 32;

    struct Batch {
        std::shared_ptr<Mesh> mesh;  // in world space
        const Material* material = nullptr;
        Vector3 low{0, 0, 0}, high{0, 0, 0};  // the box that holds it
    };

    // Brings the batches up to date with the frame's drawn renderers; `changes` is the scene's
    // change mark, which moves when renderers come and go.
    void Update(const std::vector<const MeshRenderer*>& renderers, std::uint64_t changes);
    const std::vector<Batch>& batches() const { return batches_; }
    // Whether material slot `slot` of `renderer` is drawn by a batch.
    bool Batched(const MeshRenderer* renderer, std::size_t slot) const;

  private:
    struct Member {
        const MeshRenderer* renderer;
        std::size_t slot;
        const Material* material;
        const Mesh* mesh;
        bool operator==(const Member&) const = default;
    };
    struct Cell {
        int x, y, z;
        bool operator==(const Cell&) const = default;
    };
    // The cube of the grid where an object with this world matrix stands.
    static Cell CellOf(const Matrix4& world);
    struct Group {
        Batch batch;
        Cell cell;
        std::vector<Member> members;
    };
    struct Tracked {
        const MeshFilter* filter = nullptr;
        bool moved = false;  // by a body, so never batched
        Matrix4 world{1.0f};
        int still = 0;
        std::uint64_t batchedSlots = 0;  // a bit per material slot
        // The mesh and materials as last grouped.
        const Mesh* mesh = nullptr;
        std::vector<const Material*> materials;
    };
    // Whether the renderer, as tracked, has stayed as its batch combined it.
    static bool Unchanged(const Tracked& t, const MeshRenderer& r);
    void Track(const std::vector<const MeshRenderer*>& renderers);
    void Regroup(const std::vector<const MeshRenderer*>& renderers);

    std::uint64_t changes_ = ~std::uint64_t(0);
    bool dirty_ = true;
    std::unordered_map<const MeshRenderer*, Tracked> tracked_;
    std::vector<Group> groups_;
    std::vector<Batch> batches_;
};

// Whether any of a batch may show in the view of this view-projection matrix.
bool InView(const StaticBatches::Batch& batch, const Matrix4& viewProjection);

}  // namespace platform
