#pragma once
// The services that take part in the frame (physics, rendering, GUI, advertising, sound), kept
// in the order in which they run.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class Component;
class GameObject;
class Scene;

// A service that takes part in the frame.
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    // At the start of each frame, once the frame's input is fixed; a service in front of the
    // game may hold it here (Engine::HoldGame).
    virtual void BeginFrame() {}
    virtual void OnSceneLoaded(Scene&) {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void PhysicsStep(float /*fixedDeltaTime*/) {}
    virtual void Render() {}
    virtual void BeginGuiPass() {}
    // Before each component's OnGUI in the pass.
    virtual void BeforeComponentGui(Component&) {}
    virtual void EndGuiPass() {}
};

// What a service shows and takes in the simulator: its part of the state dump, and script steps
// of its own.
class SimulatorHooks {
  public:
    virtual ~SimulatorHooks() = default;
    // Adds what the service holds to the state dump (GUI calls, ad requests).
    virtual void DumpState(nlohmann::json& /*state*/) const {}
    // Plays a script step of the service's own (true when `verb` is one); throws
    // std::invalid_argument for a bad argument.
    virtual bool PlayStep(const std::string& /*verb*/, const nlohmann::json& /*arg*/) {
        return false;
    }
};

// Where a service runs in every step of the frame, first to last. A service added later still
// runs at its place.
enum class ServiceSlot {
    Http,  // replies of the last frame reach their requests before anything of this frame
    // Before the ads: an upright screen holds the game, advertisement included.
    PortraitNotice,
    // Before the GUI: the ads' overlay is drawn at the end of the GUI pass, inside it.
    Ads,
    // After the services that hold the game in their BeginFrame: sound stands still with them.
    Audio,
    Physics,
    Gui,
    Render,
    // After the GUI's own end of pass and the render state: it draws what they gathered.
    Drawing,
    Other,  // a test's own service
};

class Services {
  public:
    using List = std::vector<std::unique_ptr<Subsystem>>;

    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Adds `service` after those of its slot and before those of later slots.
    template <class T>
    T& Add(ServiceSlot slot, std::unique_ptr<T> service) {
        T& added = *service;
        Insert(slot, std::move(service));
        return added;
    }
    // Components ask for their service every frame; the answer stands until the list changes.
    template <class T>
    T* Get() const {
        static thread_local struct {
            std::uint64_t list = 0;  // the list's mark when `found` was looked up
            T* found = nullptr;
        } known;
        if (known.list == list_) return known.found;
        known.found = nullptr;
        for (auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                known.found = t;
                break;
            }
        known.list = list_;
        return known.found;
    }
    // Removes the services of type T (the GL renderer before its window closes).
    template <class T>
    void Remove() {
        for (std::size_t i = services_.size(); i-- > 0;)
            if (dynamic_cast<T*>(services_[i].get())) Erase(i);
    }
    void Clear();

    List::const_iterator begin() const { return services_.begin(); }
    List::const_iterator end() const { return services_.end(); }

  private:
    void Insert(ServiceSlot slot, std::unique_ptr<Subsystem> service);
    void Erase(std::size_t index);

    void NoteChange();

    List services_;
    std::vector<ServiceSlot> slots_;  // beside services_
    // Moves with every change of the list; no two lists, nor two states of one, share a mark.
    std::uint64_t list_ = NextMark();
    static std::uint64_t NextMark();
};

}  // namespace platform
