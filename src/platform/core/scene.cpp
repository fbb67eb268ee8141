/*
 * Owns a scene's objects in one flat list and links them into a tree through raw pointers in the
 * root and child lists. Component lists in hierarchy order are derived from that tree and rebuilt
 * on demand when marked dirty.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/registry.h"

namespace platform {

Scene::~Scene() = default;

void Scene::NoteStateChange() {
    // One counter serves all scenes, so two scenes never get the same number.
    static std::uint64_t lastChange = 0;
    changes_ = ++lastChange;
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    GameObject& o = *object;
    o.scene_ = this;
    objects_.push_back(std::move(object));
    o.parent_ = parent;
    if (parent)
        parent->children_.push_back(&o);
    else
        roots_.push_back(&o);
    o.activeInHierarchy_ = o.activeSelf_ && (!parent || parent->activeInHierarchy_);
    MarkChanged();
    return o;
}

// The object goes last among its new siblings, even under the same parent. Its local transform is
// untouched, so its world position may change. The parent must not be the object or its
// descendant.
void Scene::SetParent(GameObject& object, GameObject* parent) {
    auto& from = object.parent_ ? object.parent_->children_ : roots_;
    std::erase(from, &object);
    object.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&object);
    object.UpdateActiveInHierarchy(!parent || parent->activeInHierarchy_);
    MarkChanged();
}

GameObject* Scene::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name != first) continue;
        if (slash == std::string_view::npos) return root;
        // For "A/B/C", root A searches for "B/C"; on failure, the next root named A is tried.
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    // Reversed pushes make the first sibling pop first: roots A and B, with A1 under A, give A,
    // A1, B.
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        visit(*o);
        stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
}

const std::vector<Component*>& Scene::ComponentsInOrder() {
    if (orderDirty_) {
        order_.clear();
        for (auto& list : withCallback_) list.clear();
        ForEachObject([this](GameObject& o) {
            if (o.destroyed()) return;
            for (auto& c : o.components()) {
                order_.push_back(c.get());
                // A component made outside the registry may override any of them.
                const CallbackSet callbacks =
                    c->componentClass() ? c->componentClass()->callbacks : kAllCallbacks;
                // A set of 0b0110 puts the component in lists 1 and 2, Update and LateUpdate.
                for (std::size_t i = 0; i < kCallbackCount; ++i)
                    if (callbacks & Bit(Callback(i))) withCallback_[i].push_back(c.get());
            }
        });
        orderDirty_ = false;
    }
    return order_;
}

const std::vector<Component*>& Scene::ComponentsWith(Callback callback) {
    // Refreshes the per-callback lists too; a later rebuild refills the same vectors, so loops
    // must not span one.
    ComponentsInOrder();
    return withCallback_[std::size_t(callback)];
}

void Scene::RemoveDestroyed() {
    // Pointers leave the root and child lists before the objects are freed, because these tests
    // read the object itself.
    std::erase_if(roots_, [](GameObject* o) { return o->destroyed(); });
    for (auto& o : objects_)
        std::erase_if(o->children_, [](GameObject* c) { return c->destroyed(); });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });
    MarkChanged();
}

}  // namespace platform
