#pragma once
// Objects of a scene, their transforms and their components.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/math/math.h"

namespace platform {

class Component;
class GameObject;
class Scene;
class Scheduler;
struct ComponentClass;
template <class T>
class ClassBuilder;

enum class Space { Self, World };

// dynamic_cast<T*>, remembered by the component (see below).
template <class T>
T* ComponentCast(Component* component);

// Position, rotation and scale relative to the parent object (or the world for a root).
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Euler(degrees)); }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Euler(degrees); }

    Vector3 forward() const { return rotation() * kForward; }
    Vector3 up() const { return rotation() * kUp; }
    Vector3 right() const { return rotation() * kRight; }

    // Turns by Euler angles about the object's own axes (or the world's).
    void Rotate(Vector3 degrees, Space relativeTo = Space::Self);
    // Turns the forward axis toward a world point.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = kUp);

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return glm::inverse(rotation()) * world;
    }

  private:
    // What the world matrix and rotation were last worked out from: the local values, compared
    // bit for bit, and the parent by the stamp of its own working. Whoever writes a local value
    // or moves a parent, the next read sees it; an unmoved chain is not multiplied again.
    struct World {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        const Transform* parent = nullptr;
        std::uint64_t parentStamp = 0;
        std::uint64_t stamp = 0;  // 0: never worked out
        Matrix4 matrix;
        Quaternion worldRotation;
    };
    const World& CurrentWorld() const;

    GameObject& owner_;
    mutable World world_;
    mutable Matrix4 inverse_;
    mutable std::uint64_t inverseStamp_ = 0;  // the world stamp that inverse_ was taken from
};

class GameObject {
  public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Names separated by '/', from the root of the scene.
    std::string Path() const;
    // A child path relative to this object ("Panel/NextButton").
    GameObject* Find(std::string_view relativePath) const;

    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T& AddComponent() {
        return static_cast<T&>(AddComponent(std::make_unique<T>()));
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    // This object's and its descendants' components of type T, in hierarchy order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    Ref<GameObject> ref() { return {this, life_}; }
    const LifetimeToken& lifetime() const { return life_; }
    bool destroyed() const { return destroyed_; }

  private:
    friend class Scene;
    friend class Engine;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (auto* child : children_) child->CollectInChildren<T>(out, includeInactive);
    }
    // Tells the scene's host, when it has one, of each object that changes.
    void UpdateActiveInHierarchy(bool parentActive);

    Transform transform_{*this};
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed in a scene under active parents
    bool destroyed_ = false;
    LifetimeToken life_ = std::make_shared<Lifetime>();
};

class Collider;
class Collision;
class RenderTexture;

// The per-frame callbacks that the engine calls only on the classes that override them.
enum class Callback : std::uint8_t { FixedUpdate, Update, LateUpdate, OnGUI };
inline constexpr std::size_t kCallbackCount = 4;
using CallbackSet = std::uint8_t;  // one bit for each Callback
inline constexpr CallbackSet kAllCallbacks = (1u << kCallbackCount) - 1;
constexpr CallbackSet Bit(Callback callback) {
    return CallbackSet(1u << unsigned(callback));
}

// The base of every component. The engine calls, on the main thread and in this order within
// one frame (see host/frame_loop.cpp for the whole frame):
//   Awake and OnEnable when the object first becomes active (scene load, SetActive, Instantiate);
//   Start once, in the first Start pass in which the object is active and the component enabled;
//   FixedUpdate, then OnTriggerStay / OnCollisionEnter, for each fixed physics step;
//   Update; scheduled calls and routines; a second Start pass for objects activated meanwhile;
//   LateUpdate; OnRenderImage (cameras) and OnGUI during rendering;
//   OnDisable when the object or component is switched off, OnDestroy when it goes away.
// Callbacks are skipped while the object is inactive or the component disabled.
class Component {
  public:
    virtual ~Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*collision*/) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnRenderImage(RenderTexture& /*source*/, RenderTexture& /*destination*/) {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an active object.
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }
    bool started() const { return started_; }

    // The registered class of this component, or null for one made outside the registry.
    const ComponentClass* componentClass() const { return class_; }

    // Calls the registered method `method` after `delay` seconds of game time, then every
    // `period` seconds; never while the time scale is 0, since game time stands still.
    void InvokeRepeating(std::string_view method, float delay, float period);
    void Invoke(std::string_view method, float delay);
    // Cancels every scheduled call of `method` on this component.
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    // Runs the routine at once up to its first wait; it ends with its object's activity.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }
    template <class T>
    Ref<T> ref() {
        return {static_cast<T*>(this), life_};
    }
    const LifetimeToken& lifetime() const { return life_; }

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend struct ComponentClass;
    template <class T>
    friend T* ComponentCast(Component*);
    // The scheduler of the engine that runs this component's scene; throws std::logic_error
    // when no engine runs it.
    Scheduler& scheduler() const;
    struct CastMemo {
        static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
        const void* asked = nullptr;  // which type, by an address of its own
        std::ptrdiff_t offset = kNone;
    };
    // The last two types asked, newest first: callers often alternate between two.
    CastMemo castMemo_[2];
    GameObject* owner_ = nullptr;
    const ComponentClass* class_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;  // OnEnable sent without a matching OnDisable yet
    bool started_ = false;
    LifetimeToken life_ = std::make_shared<Lifetime>();
};

// dynamic_cast compares class names as strings along the class tree, and the engine's callers
// ask for components by type every frame, mostly the same type of the same components again.
// A component's class never changes, so each component keeps its last answers: which type was
// asked and where that type sits inside it, or that it is none.
template <class T>
T* ComponentCast(Component* component) {
    static constexpr char kAsked = 0;  // one address for each T
    char* const base = reinterpret_cast<char*>(component);
    Component::CastMemo* memo = component->castMemo_;
    if (memo[0].asked != &kAsked) {
        if (memo[1].asked == &kAsked) {
            std::swap(memo[0], memo[1]);
        } else {
            T* cast = dynamic_cast<T*>(component);
            memo[1] = memo[0];
            memo[0] = {&kAsked,
                       cast ? reinterpret_cast<char*>(cast) - base : Component::CastMemo::kNone};
        }
    }
    return memo[0].offset == Component::CastMemo::kNone
               ? nullptr
               : reinterpret_cast<T*>(base + memo[0].offset);
}

}  // namespace platform
