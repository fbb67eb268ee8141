#pragma once
// Materials: a shader name with named float, vector and texture properties (each texture with
// its offset and scale) and the material's own shader keywords. Renderers hold materials
// shared between them; a renderer's own instance is a copy that only it changes.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/field_codec.h"
#include "platform/math/math.h"

namespace platform {

struct Image;
class RenderTexture;

struct TextureSlot {
    const Image* image = nullptr;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
    bool operator==(const TextureSlot&) const = default;
};

// Named values and keywords that a shader reads: a material's own, or the global ones.
struct ShaderValues {
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Vector4, std::less<>> vectors;
    std::set<std::string, std::less<>> keywords;

    // A value never set reads as zero.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    Vector4 GetVector(std::string_view property) const;
    void SetVector(std::string_view property, Vector4 value);
    void EnableKeyword(std::string_view keyword) { keywords.emplace(keyword); }
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords.contains(keyword); }
};

// {"floats": {...}, "vectors": {...}, "keywords": [...]}, as a scene file writes them.
nlohmann::json WriteShaderValues(const ShaderValues& values);

class Material : public ShaderValues {
  public:
    // Below this queue a material is background: drawn before everything else, in queue order,
    // neither testing nor writing depth. The sky and the ground are, as nothing lies behind
    // them, and a software renderer then spends nothing on their depth.
    static constexpr int kGeometryQueue = 2000;

    std::string name;
    std::string shader;
    int renderQueue = kGeometryQueue;
    std::map<std::string, TextureSlot, std::less<>> textures;

    // A texture never set has no image, offset 0 and scale 1.
    const Image* GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, const Image* image);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Vector2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vector2 scale);
    bool HasProperty(std::string_view property) const;

    // A render texture as a texture property (an accumulation image, say); it reads as null
    // once the render texture is gone.
    void SetTexture(std::string_view property, RenderTexture* texture);
    RenderTexture* GetRenderTexture(std::string_view property) const;
    bool HasRenderTextures() const { return !renderTextures_.empty(); }

  private:
    struct RenderTextureSlot {
        RenderTexture* texture = nullptr;
        std::weak_ptr<void> life;
    };
    std::map<std::string, RenderTextureSlot, std::less<>> renderTextures_;

    TextureSlot& Slot(std::string_view property);
    const TextureSlot* FindSlot(std::string_view property) const;
};

// A material in a scene file is either a definition
//   {"name": "River", "shader": "Water", "floats": {"_EnvTimer": 0},
//    "vectors": {"_CenterPos": [0, 0, 0, 0]}, "keywords": ["FOG"], "renderQueue": 2000,
//    "textures": {"_MainTex": {"image": "water", "offset": [0, 0], "scale": [1, 1]}}}
// or the name of a material defined earlier in the same scene, which is then shared.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static std::string TypeName() { return "material"; }
    static void Read(const nlohmann::json& j, std::shared_ptr<Material>& out, FieldContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<Material>& material);
};

}  // namespace platform
