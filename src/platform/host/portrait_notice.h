#pragma once
// The game is laid out for a landscape screen. On a screen taller than wide (a phone held
// upright, a tall window) it shows a notice to turn the device in front of everything, takes
// no touches, clicks or keys, and lets no game time pass until the screen is landscape again.
#include "platform/core/engine.h"

namespace platform {

class PortraitNotice : public Subsystem, public SimulatorHooks {
  public:
    explicit PortraitNotice(Engine& engine) : engine_(engine) {}

    static constexpr const char* kText = "Turn your device to landscape";

    bool showing() const { return engine_.screen.height > engine_.screen.width; }

    void BeginFrame() override;
    void EndGuiPass() override;
    void DumpState(nlohmann::json& state) const override;

  private:
    Engine& engine_;
};

}  // namespace platform
