#pragma once
// The render service: the state that shaders see beyond their materials (global values and
// keywords), the graphics quality level, and, once a frame, the cameras with what they draw,
// handed to a backend. The null backend draws nothing and keeps a count; the OpenGL one
// draws the same frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/math/math.h"
#include "platform/render/material.h"

namespace platform {

class Camera;
class MeshFilter;
class MeshRenderer;
class RenderTexture;

using ShaderGlobals = ShaderValues;

// What one frame draws: the cameras by depth and the renderers visible in it.
struct RenderFrame {
    std::vector<const Camera*> cameras;
    std::vector<const MeshRenderer*> renderers;
    const ShaderGlobals* globals = nullptr;
    int qualityLevel = 0;
    int width = 0;
    int height = 0;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual void Draw(const RenderFrame& frame) = 0;
    // Copies `source` into `destination`, or draws it through `material` when there is one.
    virtual void Blit(RenderTexture& /*source*/, RenderTexture& /*destination*/,
                      const Material* /*material*/) {}
    virtual bool SupportsImageEffects() const { return true; }
    virtual bool SupportsShader(std::string_view shader) const { return !shader.empty(); }
};

// Runs the image effects on `camera`'s object, in order, from `source` to `destination`, with
// `temporaries` between them. False when the camera has none: then nothing was written.
bool RunImageEffects(const Camera& camera, RenderTexture& source, RenderTexture& destination,
                     std::vector<std::unique_ptr<RenderTexture>>& temporaries);

// Draws nothing; remembers what the last frame would have drawn.
class NullBackend : public RenderBackend {
  public:
    NullBackend();
    ~NullBackend() override;
    const char* name() const override { return "null"; }
    void Draw(const RenderFrame& frame) override;
    void Blit(RenderTexture&, RenderTexture&, const Material*) override { ++blits; }

    long framesDrawn = 0;
    std::vector<std::string> lastCameras;  // object paths, in drawing order
    std::size_t lastRendererCount = 0;
    long blits = 0;

  private:
    // The camera images that image effects read and write, of the frame's size.
    std::unique_ptr<RenderTexture> source_, destination_;
    std::vector<std::unique_ptr<RenderTexture>> temporaries_;
};

class RenderSystem : public Subsystem, public SimulatorHooks {
  public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend = std::make_unique<NullBackend>());

    ShaderGlobals globals;
    // Levels from lowest to highest; the game asks for the level by index.
    std::vector<std::string> qualityNames{"Fastest", "Fast",      "Simple",
                                          "Good",    "Beautiful", "Fantastic"};
    int qualityLevel = 3;

    RenderBackend& backend() const { return *backend_; }
    // A backend that draws (the OpenGL one, once a window has a context).
    void SetBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
    void Render() override;
    void DumpState(nlohmann::json& state) const override;

    // The active scene's cameras that draw, by depth and in scene order on ties: the last one
    // draws over the others.
    std::vector<const Camera*> CamerasByDepth();

  private:
    // The scene's cameras and mesh renderers (with their filters), in scene order, listed
    // again only when the scene changes which components take part.
    struct Listed {
        std::uint64_t changes = ~std::uint64_t(0);
        std::vector<Camera*> cameras;
        std::vector<std::pair<MeshRenderer*, MeshFilter*>> renderers;
    };
    void List(Scene& scene);

    std::unique_ptr<RenderBackend> backend_;
    Listed listed_;
};

// The engine's render service; throws std::logic_error when the engine runs without one.
RenderSystem& Rendering();

namespace Shader {
void SetGlobalFloat(std::string_view name, float value);
float GetGlobalFloat(std::string_view name);
void SetGlobalVector(std::string_view name, Vector4 value);
Vector4 GetGlobalVector(std::string_view name);
void EnableKeyword(std::string_view keyword);
void DisableKeyword(std::string_view keyword);
bool IsKeywordEnabled(std::string_view keyword);
}  // namespace Shader

namespace QualitySettings {
int GetQualityLevel();
// Clamped to the levels there are.
void SetQualityLevel(int level);
const std::vector<std::string>& names();
}  // namespace QualitySettings

}  // namespace platform
