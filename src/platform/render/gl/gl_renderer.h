#pragma once
// The OpenGL renderer as the engine sees it: it becomes the render service's backend (cameras,
// meshes, image effects, blits, then the screen textures and texts), draws the GUI pass after
// it has been built, and gives the drawn frame back for screen captures. It needs a current
// OpenGL 3.3 core context (the desktop window's, or a hidden one under SDL's offscreen driver).
#include <filesystem>
#include <memory>

#include "platform/render/screen_capture.h"

namespace platform {

class GlDevice;

class GlRenderer : public ScreenPixelSource, public SimulatorHooks {
  public:
    // `offscreen`: draw into a frame buffer of the game's screen size instead of the window's,
    // so a hidden window of any size serves (the simulator, tests, benchmarks).
    explicit GlRenderer(Engine& engine, bool offscreen = false,
                        std::filesystem::path shaders = DefaultShaderFolder());
    ~GlRenderer() override;

    void Render() override;
    // Runs after the GUI service's own end of pass (it joins the engine later), so the pass's
    // draw data is complete.
    void EndGuiPass() override;
    void ReadScreen(int x, int y, int w, int h, std::uint8_t* rgb) override;
    void DumpState(nlohmann::json& state) const override;

    static std::filesystem::path DefaultShaderFolder();

  private:
    Engine& engine_;
    // Shared with the backend it gives the render service, whichever of the two goes last.
    std::shared_ptr<GlDevice> device_;
    bool ownsFrame_ = false;  // no render service: this draws the frame itself
};

}  // namespace platform
