/*
 * Merges renderers that stand still into shared meshes, grouped by cell and by look of material.
 * Update drives it: Track compares every renderer with what was last recorded and marks the groups
 * dirty when one settles, leaves or changes; Regroup then rebuilds them, reusing combined meshes
 * whose members are the same. Batched tells whether a batch holds a given slot, and InView tests a
 * batch's box against a view.
 */
#include "platform/render/static_batches.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_combine.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {
// Slots from 64 on stay out of batches, since shifting a 64-bit mask that far is undefined.
constexpr std::size_t kMaxSlots = 64;  // bits of Tracked::batchedSlots
}  // namespace

// Compares by value, so separate copies with equal settings match. A material with render textures
// does not even match itself, which leaves each of its slots in a group of one and so unbatched.
bool SameLook(const Material& a, const Material& b) {
    return a.shader == b.shader && a.renderQueue == b.renderQueue && a.floats == b.floats &&
           a.vectors == b.vectors && a.keywords == b.keywords && a.textures == b.textures &&
           !a.HasRenderTextures() && !b.HasRenderTextures();
}

// A material without "_Color" counts as opaque.
bool Transparent(const Material& m) {
    return m.vectors.contains("_Color") && m.GetVector("_Color").w < 1;
}

StaticBatches::Cell StaticBatches::CellOf(const Matrix4& world) {
    // Rounds down rather than toward zero; a plain cast would join the cells on both sides of the
    // origin into one of double width.
    const auto at = [](float v) { return static_cast<int>(std::floor(v / kCellMetres)); };
    return {at(world[3].x), at(world[3].y), at(world[3].z)};
}

bool InView(const StaticBatches::Batch& batch, const Matrix4& viewProjection) {
    // Outside when every corner of its box lies beyond one and the same side of the view.
    int beyond[6] = {0, 0, 0, 0, 0, 0};
    // The bits of i pick the corner: 5 takes high x, low y and high z. Comparing with w before any
    // division keeps the test valid for corners behind the viewer. A box near a view corner may
    // pass although it is outside.
    for (int i = 0; i < 8; ++i) {
        const Vector4 p = viewProjection * Vector4(i & 1 ? batch.high.x : batch.low.x,
                                                   i & 2 ? batch.high.y : batch.low.y,
                                                   i & 4 ? batch.high.z : batch.low.z, 1);
        beyond[0] += p.x < -p.w;
        beyond[1] += p.x > p.w;
        beyond[2] += p.y < -p.w;
        beyond[3] += p.y > p.w;
        beyond[4] += p.z < -p.w;
        beyond[5] += p.z > p.w;
    }
    return std::none_of(std::begin(beyond), std::end(beyond), [](int n) { return n == 8; });
}

bool StaticBatches::Batched(const MeshRenderer* renderer, std::size_t slot) const {
    if (slot >= kMaxSlots) return false;
    auto it = tracked_.find(renderer);
    return it != tracked_.end() && (it->second.batchedSlots >> slot & 1);
}

// Compares with the addresses that Regroup noted. Slots outside a batch are ignored, as their
// changes do not touch a combined mesh.
bool StaticBatches::Unchanged(const Tracked& t, const MeshRenderer& r) {
    if (!t.filter || t.filter->sharedMesh.get() != t.mesh) return false;
    for (std::size_t slot = 0; slot < t.materials.size(); ++slot)
        if ((t.batchedSlots >> slot & 1) && (slot >= r.sharedMaterials.size() ||
                                             r.sharedMaterials[slot].get() != t.materials[slot]))
            return false;
    return true;
}

void StaticBatches::Update(const std::vector<const MeshRenderer*>& renderers,
                           std::uint64_t changes) {
    if (changes != changes_) {
        changes_ = changes;
        dirty_ = true;
        // What is known of a renderer is found again: one destroyed may leave its address to
        // a new one.
        std::unordered_map<const MeshRenderer*, Tracked> kept;
        for (const MeshRenderer* r : renderers) {
            // A renderer not known before starts with its still count full, so it can be batched
            // in this same call instead of waiting.
            Tracked t;
            if (auto it = tracked_.find(r); it != tracked_.end())
                t = it->second;
            else
                t = {.world = r->transform().localToWorldMatrix(), .still = kStillFrames};
            t.filter = r->GetComponent<MeshFilter>();
            // Whatever has such a body is left out for good, even at rest, until the next change
            // looks again.
            t.moved = r->gameObject().GetComponentInParent<Rigidbody>() != nullptr;
            kept.emplace(r, t);
        }
        tracked_ = std::move(kept);
    }
    // Track goes first because it may set `dirty_`, which decides whether Regroup runs.
    Track(renderers);
    if (dirty_) Regroup(renderers);
    dirty_ = false;
}

void StaticBatches::Track(const std::vector<const MeshRenderer*>& renderers) {
    for (const MeshRenderer* r : renderers) {
        Tracked& t = tracked_[r];
        if (t.moved) continue;
        const Matrix4& world = r->transform().localToWorldMatrix();
        if (world != t.world) {
            t.world = world;
            // Starts the wait over. A renderer that keeps moving outside a batch causes no
            // regrouping.
            t.still = 0;
            if (t.batchedSlots) dirty_ = true;  // it leaves its batch at once
        } else if (t.still < kStillFrames && ++t.still == kStillFrames) {
            // The count stops at kStillFrames, so settling marks the groups dirty once and not on
            // every later frame.
            dirty_ = true;
        }
        // A mesh or material replaced since it was combined: the batch no longer shows it.
        if (t.batchedSlots && !Unchanged(t, *r)) dirty_ = true;
    }
}

void StaticBatches::Regroup(const std::vector<const MeshRenderer*>& renderers) {
    std::vector<Group> groups;
    for (const MeshRenderer* r : renderers) {
        Tracked& t = tracked_[r];
        // Cleared for every renderer and set again below for slots that really land in a batch, so
        // those left out report as unbatched.
        t.batchedSlots = 0;
        t.mesh = t.filter ? t.filter->sharedMesh.get() : nullptr;
        t.materials.clear();
        for (const auto& m : r->sharedMaterials) t.materials.push_back(m.get());
        if (t.moved || t.still < kStillFrames || !t.mesh || t.mesh->subMeshCount() == 0) continue;
        for (std::size_t slot = 0; slot < std::min(t.materials.size(), kMaxSlots); ++slot) {
            const Material* m = t.materials[slot];
            // Blended surfaces depend on drawing order, which a merged mesh would fix.
            if (!m || m->renderQueue < Material::kGeometryQueue || Transparent(*m)) continue;
            const Cell cell = CellOf(t.world);
            // The group's first material stands for all its members.
            auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& e) {
                return e.cell == cell && SameLook(*e.batch.material, *m);
            });
            if (g == groups.end()) g = groups.insert(groups.end(), Group{{nullptr, m}, cell, {}});
            // Members carry no matrix. A batched renderer that moves is dropped by the regroup
            // this triggers, so when it settles again its group no longer matches the previous one
            // and is combined afresh.
            g->members.push_back({r, slot, m, t.mesh});
        }
    }
    batches_.clear();
    for (Group& g : groups) {
        if (g.members.size() < 2) continue;  // one draw either way
        // The same members as before keep the mesh combined then.
        auto before = std::find_if(groups_.begin(), groups_.end(),
                                   [&](const Group& e) { return e.members == g.members; });
        if (before != groups_.end() && before->batch.mesh) {
            g.batch.mesh = before->batch.mesh;
        } else {
            std::vector<MeshInstance> instances;
            instances.reserve(g.members.size());
            for (const Member& m : g.members) {
                const Tracked& t = tracked_[m.renderer];
                // Slots past the last sub-mesh use the last one: with two sub-meshes, slot 2 takes
                // index 1. The check for zero sub-meshes above keeps this from being negative.
                const int last = t.filter->sharedMesh->subMeshCount() - 1;
                instances.push_back(
                    {t.filter->sharedMesh,
                     static_cast<std::int32_t>(std::min(m.slot, static_cast<std::size_t>(last))),
                     t.world});
            }
            g.batch.mesh = Combine(instances, false);
        }
        // Needed for a reused mesh too, because the new group starts without its box.
        std::tie(g.batch.low, g.batch.high) = g.batch.mesh->Bounds();
        for (const Member& m : g.members) tracked_[m.renderer].batchedSlots |= 1ull << m.slot;
        batches_.push_back(g.batch);
    }
    // Replaced last, as the search above reads the previous groups.
    groups_ = std::move(groups);
}

}  // namespace platform
