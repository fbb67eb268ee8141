#pragma once
// Render textures: images that cameras and blits draw into. The backend keeps its GPU copy in
// `gpu`, freed with the texture, so destroying a render texture releases it at once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/math/math.h"

namespace platform {

class Material;

enum class HideFlags { None, HideAndDontSave };

class RenderTexture {
  public:
    RenderTexture(int width, int height, int depthBits);
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    std::string name;
    HideFlags hideFlags = HideFlags::None;

    // What has last been drawn into it, for the null backend's record and for tests: the
    // texture it was copied from, or the material it was drawn through.
    std::uint64_t serial() const { return serial_; }
    std::uint64_t lastSource = 0;
    std::string lastMaterial;

    std::shared_ptr<void> gpu;  // the backend's texture and frame buffer
    // Expires when the texture is destroyed, for those that keep a pointer to it.
    const std::shared_ptr<void>& life() const { return life_; }

  private:
    std::shared_ptr<void> life_ = std::make_shared<int>(0);
    int width_, height_, depth_;
    std::uint64_t serial_;
};

// A component that edits its camera's image after the camera has drawn it. The engine calls
// OnRenderImage on each enabled one on a camera's object, in order, each getting the image
// the one before wrote.
class ImageEffect : public Component {};

namespace Graphics {
// Copies `source` into `destination`, stretched to its size.
void Blit(RenderTexture& source, RenderTexture& destination);
// Draws `source` through `material` into `destination`; the material sees the source as its
// "_MainTex" for this draw.
void Blit(RenderTexture& source, RenderTexture& destination, Material& material);
}  // namespace Graphics

namespace SystemInfo {
bool supportsImageEffects();
bool supportsRenderTextures();
}  // namespace SystemInfo

// Whether the render service can draw with the named shader.
bool IsShaderSupported(std::string_view shader);

}  // namespace platform
