#pragma once
// What a scene's objects reach of the engine that runs the scene: it hears of objects that
// become active or inactive, and it runs their components' timed calls and routines. A scene
// that no engine opened (one built by hand) has no host.

namespace platform {

class GameObject;
class Scheduler;

class SceneHost {
  public:
    // The object became active in the hierarchy: Awake and OnEnable where they are due.
    virtual void ObjectActivated(GameObject& object) = 0;
    // The object became inactive: OnDisable, and its components' routines end.
    virtual void ObjectDeactivated(GameObject& object) = 0;
    // Where the components' Invoke calls and routines are scheduled.
    virtual Scheduler& calls() = 0;

  protected:
    ~SceneHost() = default;
};

}  // namespace platform
