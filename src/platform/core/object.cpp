#include "platform/core/object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/scene/registry.h"

namespace platform {

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
    Transform* p = parent();
    localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::Rotate(Vector3 degrees, Space relativeTo) {
    if (relativeTo == Space::Self)
        localRotation = glm::normalize(localRotation * Euler(degrees));
    else
        SetRotation(Euler(degrees) * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 direction = worldPoint - position();
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(LookRotation(direction, worldUp));
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(Matrix4(1), localScale);
    Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

Matrix4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::TransformPoint(Vector3 local) const {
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
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    UpdateActiveInHierarchy(parentActive, scene_ && scene_->live());
}

void GameObject::UpdateActiveInHierarchy(bool parentActive, bool notify) {
    bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (scene_) scene_->NoteStateChange();
        if (notify && Engine::HasCurrent()) {
            if (now)
                Engine::Current().NotifyActivated(*this);
            else
                Engine::Current().NotifyDeactivated(*this);
        }
    }
    for (GameObject* child : children_) child->UpdateActiveInHierarchy(activeInHierarchy_, notify);
}

std::string GameObject::Path() const {
    if (!parent_) return name;
    return parent_->Path() + "/" + name;
}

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
        if (scene_->live() && activeInHierarchy_ && Engine::HasCurrent())
            Engine::Current().NotifyActivated(*this);
    }
    return c;
}

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && owner_->scene()) owner_->scene()->NoteStateChange();
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (!owner_->scene() || !owner_->scene()->live()) return;
    if (enabled && !enableDelivered_) {
        enableDelivered_ = true;
        OnEnable();
    } else if (!enabled && enableDelivered_) {
        enableDelivered_ = false;
        OnDisable();
    }
}

void Component::InvokeRepeating(std::string_view method, float delay, float period) {
    Engine::Current().scheduler.ScheduleInvoke(*this, method, delay, period);
}

void Component::Invoke(std::string_view method, float delay) {
    Engine::Current().scheduler.ScheduleInvoke(*this, method, delay, -1);
}

void Component::CancelInvoke(std::string_view method) {
    Engine::Current().scheduler.CancelInvoke(*this, method);
}

bool Component::IsInvoking(std::string_view method) const {
    return Engine::Current().scheduler.IsInvoking(*this, method);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Engine::Current().scheduler.StartRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
    Engine::Current().scheduler.StopRoutines(*this);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    Engine::Current().scheduler.StopRoutine(handle);
}

}  // namespace platform
