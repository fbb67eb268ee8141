/*
 * Keeps the tree of objects working: world placement, activity, lookup by path and the components'
 * link to the engine. A transform stores local values and derives its world matrix on demand,
 * climbing through the parents of its owner and reusing cached results while their stamps match.
 * Activity flows the other way, from an object down to its children, and the scene's host is told
 * of each change. Components reach timed calls and coroutines through that same host, so these
 * need an owner placed in a scene that has one.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"

namespace platform {

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// Goes through the parent's matrix alone, so this transform's own matrix need not be worked out.
Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return CurrentWorld().worldRotation;
}

void Transform::SetRotation(Quaternion world) {
    Transform* p = parent();
    // Since world = parent * local, the parent's inverse goes on the left. Normalizing keeps
    // rounding errors from building up over repeated turns.
    localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::Rotate(Vector3 degrees, Space relativeTo) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        localRotation = glm::normalize(localRotation * Euler(degrees));
    else
        SetRotation(Euler(degrees) * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 direction = worldPoint - position();
    // A point this close gives no usable direction, so the rotation stays as it was.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(LookRotation(direction, worldUp));
}

namespace {
template <class V>
bool SameBits(const V& a, const V& b) {
    // Comparing bytes lets a NaN match itself. 0 and -0 count as different, which costs only one
    // more calculation.
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}
}  // namespace

// Local values can be written directly, so no setter marks the cache stale; each call compares
// them with the copies it was built from. It first climbs to the root, so changes above are seen:
// if a grandparent is rebuilt with stamp 8, a parent that remembers 5 is rebuilt with stamp 9, and
// this one, remembering an older parent stamp, follows. Stamp 0 means not yet calculated, or no
// parent.
const Transform::World& Transform::CurrentWorld() const {
    const Transform* p = parent();
    const World* up = p ? &p->CurrentWorld() : nullptr;
    const std::uint64_t parentStamp = up ? up->stamp : 0;
    World& w = world_;
    if (w.stamp != 0 && w.parent == p && w.parentStamp == parentStamp &&
        SameBits(w.position, localPosition) && SameBits(w.rotation, localRotation) &&
        SameBits(w.scale, localScale))
        return w;
    // Applied from right to left: scale, rotate, then move. With scale 2, no rotation and position
    // (5, 0, 0), the local point (1, 0, 0) lands on (7, 0, 0).
    Matrix4 local = glm::translate(Matrix4(1), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(Matrix4(1), localScale);
    w.matrix = up ? up->matrix * local : local;
    w.worldRotation = up ? up->worldRotation * localRotation : localRotation;
    w.position = localPosition;
    w.rotation = localRotation;
    w.scale = localScale;
    w.parent = p;
    w.parentStamp = parentStamp;
    // Unique across transforms, so a child never mistakes a new parent's working for the old.
    static std::uint64_t lastStamp = 0;
    w.stamp = ++lastStamp;
    return w;
}

Matrix4 Transform::localToWorldMatrix() const {
    return CurrentWorld().matrix;
}

Matrix4 Transform::worldToLocalMatrix() const {
    const World& w = CurrentWorld();
    // Inverting is put off until asked for, then kept until the matrix gets a new stamp.
    if (inverseStamp_ != w.stamp) {
        inverse_ = glm::inverse(w.matrix);
        inverseStamp_ = w.stamp;
    }
    return inverse_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // The fourth component of 1 makes the translation count.
    return Vector3(localToWorldMatrix() * Vector4(local, 1));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1));
}

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only the object's own flag changes; it takes effect once the parent
    // becomes active.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    UpdateActiveInHierarchy(parentActive);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        // Stored before the host is told, so code it runs sees the new state. The object is
        // announced ahead of its children.
        activeInHierarchy_ = now;
        if (scene_) scene_->NoteStateChange();
        if (SceneHost* host = scene_ ? scene_->host() : nullptr) {
            if (now)
                host->ObjectActivated(*this);
            else
                host->ObjectDeactivated(*this);
        }
    }
    for (GameObject* child : children_) child->UpdateActiveInHierarchy(activeInHierarchy_);
}

std::string GameObject::Path() const {
    if (!parent_) return name;
    return parent_->Path() + "/" + name;
}

// For "Panel/Star" it steps to the child Panel, then to its child Star. Inactive children count,
// the first of several with the same name wins, and an empty path gives this object.
GameObject* GameObject::Find(std::string_view relativePath) const {
    const GameObject* current = this;
    while (!relativePath.empty()) {
        auto slash = relativePath.find('/');
        std::string_view part = relativePath.substr(0, slash);
        relativePath = slash == std::string_view::npos ? "" : relativePath.substr(slash + 1);
        const GameObject* next = nullptr;
        for (GameObject* child : current->children_)
            if (child->name == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    // A component the game adds itself (a joint, a combined mesh) has its class all the same,
    // for the simulator's dump, set and call.
    if (!c.class_) c.class_ = Registry::Get().Find(typeid(c));
    components_.push_back(std::move(component));
    if (scene_) {
        scene_->MarkChanged();
        // The object may have been active for long, so the host must cope with hearing of the same
        // object again.
        if (scene_->host() && activeInHierarchy_) scene_->host()->ObjectActivated(*this);
    }
    return c;
}

Component::~Component() = default;

// The flag changes at once, but OnEnable and OnDisable run here only for an awoken component on an
// active object in a live scene.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && owner_->scene()) owner_->scene()->NoteStateChange();
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (!owner_->scene() || !owner_->scene()->live()) return;
    // enableDelivered_ keeps the two callbacks paired: OnDisable runs only after a delivered
    // OnEnable. It is set before the call, so a SetEnabled(false) made inside OnEnable still gets
    // its OnDisable.
    if (enabled && !enableDelivered_) {
        enableDelivered_ = true;
        OnEnable();
    } else if (!enabled && enableDelivered_) {
        enableDelivered_ = false;
        OnDisable();
    }
}

// Every scheduling method below goes through here, so even CancelInvoke and IsInvoking throw for a
// component without an owner, scene or host.
Scheduler& Component::scheduler() const {
    SceneHost* host = owner_ && owner_->scene() ? owner_->scene()->host() : nullptr;
    if (!host) throw std::logic_error("no engine runs the scene of this component");
    return host->calls();
}

void Component::InvokeRepeating(std::string_view method, float delay, float period) {
    scheduler().ScheduleInvoke(*this, method, delay, period);
}

void Component::Invoke(std::string_view method, float delay) {
    // Shares ScheduleInvoke with InvokeRepeating, with -1 in place of a period.
    scheduler().ScheduleInvoke(*this, method, delay, -1);
}

void Component::CancelInvoke(std::string_view method) {
    scheduler().CancelInvoke(*this, method);
}

bool Component::IsInvoking(std::string_view method) const {
    return scheduler().IsInvoking(*this, method);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return scheduler().StartRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
    scheduler().StopRoutines(*this);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    // Only the handle picks the routine; this component merely leads to the scheduler.
    scheduler().StopRoutine(handle);
}

}  // namespace platform
