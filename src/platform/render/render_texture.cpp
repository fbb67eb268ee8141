/*
 * Numbers render textures and passes copies, draws and capability questions to the render
 * service's backend. Both Blit overloads first note in the destination what it is about to
 * receive, then hand over the drawing, with a null material for a plain copy.
 */
#include "platform/render/render_texture.h"

#include <atomic>

#include "platform/render/render_system.h"

namespace platform {

namespace {
// Counting starts at 1, so a texture's initial lastSource of 0 matches no serial.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

// A side below 1 becomes 1: 0 x -5 gives a 1 x 1 texture.
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(width < 1 ? 1 : width),
      height_(height < 1 ? 1 : height),
      depth_(depthBits),
      serial_(NextSerial()) {}

namespace Graphics {
void Blit(RenderTexture& source, RenderTexture& destination) {
    destination.lastSource = source.serial();
    // Drops the name that an earlier draw through a material left here.
    destination.lastMaterial.clear();
    Rendering().backend().Blit(source, destination, nullptr);
}
void Blit(RenderTexture& source, RenderTexture& destination, Material& material) {
    destination.lastSource = source.serial();
    destination.lastMaterial = material.shader;
    Rendering().backend().Blit(source, destination, &material);
}
}  // namespace Graphics

namespace SystemInfo {
bool supportsImageEffects() {
    return Rendering().backend().SupportsImageEffects();
}
bool supportsRenderTextures() {
    return Rendering().backend().SupportsImageEffects();
}
}  // namespace SystemInfo

bool IsShaderSupported(std::string_view shader) {
    return Rendering().backend().SupportsShader(shader);
}

}  // namespace platform
