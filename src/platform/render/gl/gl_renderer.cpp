/*
 * Joins the engine's render and GUI passes to one GlDevice. With a render service present, frames
 * reach the device through the backend registered in the constructor; without one, Render() draws
 * them. The GUI pass, screen reads and the state dump go straight to the device in both cases.
 */
#include "platform/render/gl/gl_renderer.h"

#include "platform/gui/gui_system.h"
#include "platform/render/gl/gl_device.h"
#include "platform/resources/resources.h"

namespace platform {

namespace {

class GlBackend : public RenderBackend {
  public:
    explicit GlBackend(std::shared_ptr<GlDevice> device) : device_(std::move(device)) {}
    const char* name() const override { return "opengl"; }
    void Draw(const RenderFrame& frame) override { device_->DrawFrame(frame); }
    void Blit(RenderTexture& source, RenderTexture& destination,
              const Material* material) override {
        device_->Blit(source, destination, material);
    }
    bool SupportsShader(std::string_view shader) const override {
        return device_->SupportsShader(shader);
    }

  private:
    std::shared_ptr<GlDevice> device_;
};

}  // namespace

std::filesystem::path GlRenderer::DefaultShaderFolder() {
    return DefaultContentDir() / "shaders";
}

GlRenderer::GlRenderer(Engine& engine, bool offscreen, std::filesystem::path shaders)
    : engine_(engine), device_(std::make_shared<GlDevice>(engine, std::move(shaders), offscreen)) {
    // The service must be in the engine before this runs, as it is looked up only here. Exactly
    // one path draws the frame: if ownsFrame_ were also set with a backend in place, Render()
    // would draw a second one.
    if (auto* render = engine.services.Get<RenderSystem>())
        render->SetBackend(std::make_unique<GlBackend>(device_));
    else
        ownsFrame_ = true;
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::Render() {
    if (!ownsFrame_) return;
    // Only the size is filled in; the other fields keep their defaults.
    RenderFrame frame;
    frame.width = engine_.screen.width;
    frame.height = engine_.screen.height;
    device_->DrawFrame(frame);
}

void GlRenderer::EndGuiPass() {
    auto* gui = engine_.services.Get<GuiSystem>();
    if (ImDrawData* data = gui ? gui->drawData() : nullptr)
        device_->DrawGui(*data, *gui->fontAtlas());
}

void GlRenderer::ReadScreen(int x, int y, int w, int h, std::uint8_t* rgb) {
    device_->ReadScreen(x, y, w, h, rgb);
}

void GlRenderer::DumpState(nlohmann::json& state) const {
    state["renderer"] = {{"backend", "opengl"},
                         {"version", reinterpret_cast<const char*>(glGetString(GL_VERSION))},
                         {"drawCalls", device_->drawCalls()}};
}

}  // namespace platform
