#pragma once
// A reference from scene data to an object or component that may be destroyed while the
// reference is held: it reads as empty once its target is gone, as the game expects of a
// "missing" reference.
#include <memory>

namespace platform {

// Every object and component owns one of these; references watch it.
struct Lifetime {};
using LifetimeToken = std::shared_ptr<Lifetime>;

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target, const LifetimeToken& life) : target_(target), life_(life) {}
    template <class U>
    Ref(const Ref<U>& other) : target_(other.target_), life_(other.life_) {}

    T* get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }

  private:
    template <class U>
    friend class Ref;
    T* target_ = nullptr;
    std::weak_ptr<Lifetime> life_;
};

}  // namespace platform
