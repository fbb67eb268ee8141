#pragma once
// All OpenGL state of the renderer in one place: programs, buffers, textures, fonts and the
// frame's target. It draws a frame (cameras with their image effects, then the screen textures
// and texts), blits between render textures, draws the GUI's triangles and reads pixels back.
// It needs a current OpenGL 3.3 core context for its whole life.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <imgui/imgui.h>
#include "platform/render/gl/gl_api.h"

#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"
#include "platform/render/shown_outline.h"
#include "platform/render/static_batches.h"

namespace platform {

struct Image;
class Mesh;

class GlDevice {
  public:
    // `shaders`: the folder of the game's shader files; `offscreen`: draw into a frame buffer of
    // the game's screen size rather than the window's own.
    GlDevice(Engine& engine, std::filesystem::path shaders, bool offscreen);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    void DrawFrame(const RenderFrame& frame);
    void Blit(RenderTexture& source, RenderTexture& destination, const Material* material);
    bool SupportsShader(std::string_view shader);
    void DrawGui(ImDrawData& data, ImFontAtlas& fonts);
    void ReadScreen(int x, int y, int w, int h, std::uint8_t* rgb);

    // Draw calls since the frame began.
    int drawCalls() const { return drawCalls_; }

  private:
    struct Target;
    struct GpuMesh;
    struct Shader;

    void BindScreen();
    Target& TargetOf(RenderTexture& texture);
    struct ImageTexture;
    // An image as a texture of its own size, uploaded once (again when its pixels change): what
    // screen images and the GUI sample at that size or larger.
    ImageTexture& TextureOf(const Image& image);
    // For the world's surfaces, with mipmaps made at the first such use (on the CPU: see
    // mipmaps.h), which the start of a level, drawing only its controls, need not pay.
    GLuint MipmappedTextureOf(const Image& image);
    // A screen or GUI image drawn at a size, and the sampler that draws it there without steps.
    struct ScreenImage {
        GLuint texture, sampler;
    };
    ScreenImage ScreenImageOf(const Image& image, float drawnWidth, float drawnHeight);
    GpuMesh& MeshOf(const std::shared_ptr<Mesh>& mesh);
    // The program of a shader file for a keyword set; null when it does not exist or compile.
    GlProgram* ProgramFor(std::string_view shader, const std::vector<std::string>& keywords,
                          bool* blendAlpha = nullptr);
    std::vector<std::string> KeywordsFor(const Material* material) const;
    void SetValues(GlProgram& program, const ShaderValues& values);
    void SetTextures(GlProgram& program, const Material& material, int firstUnit);

    void DrawCamera(const Camera& camera, const RenderFrame& frame, float aspect);
    // What every world draw of a camera shares.
    struct WorldLight {
        Matrix4 viewProjection;
        Vector3 direction, colour;
    };
    // One material of a renderer with its sub-mesh, in the depth state set by the caller.
    void DrawMaterial(const MeshRenderer& renderer, std::size_t index, const WorldLight& light);
    // Sub-mesh `index` (or the last) of a mesh placed by `model`, drawn with material `m`.
    void DrawSubMesh(GpuMesh& mesh, std::size_t index, const Material& m, const Matrix4& model,
                     const WorldLight& light);
    void DrawScreenElements();
    // One screen texture or text, its quads added to the frame's batch.
    void AddScreenElement(Component& element);
    void AddScreenQuads(ScreenImage image, Color tint, const std::vector<GlyphQuad>& quads);
    static ImU32 Colour(Color tint);
    // Starts a run of the frame's screen vertices for `image`, unless the last one is of it.
    void RunOf(ScreenImage image);
    // Round pictures (a gauge, the steering wheel) are drawn as the outline that holds what
    // shows of them, where it leaves out this share of the square or more, and the picture
    // covers this many pixels or more: fewer and the triangles cost more than the pixels.
    static constexpr float kOutlineAtMost = 0.9f;
    static constexpr float kOutlineFromPixels = 10000;
    // The outline (texel coordinates) that `image` is drawn as at a size, or null where the
    // whole quad is cheaper.
    const std::vector<Vector2>* OutlineOf(const Image& image, float drawnWidth, float drawnHeight,
                                          ScreenImage drawn);
    // The outline's corners as GUI vertices into outlineVertices_, the image placed by its
    // top-left corner and the sides along its rows and columns.
    void OutlineVertices(const std::vector<Vector2>& outline, const Image& image, ImVec2 topLeft,
                         ImVec2 across, ImVec2 down, ImU32 colour);
    // The state that everything drawn flat on the screen shares: blending without depth or
    // culling, the GUI's program for a screen of this size, its vertex array and buffer.
    void BeginFlatDraw(float width, float height);
    void EndFlatDraw();
    void DrawTextMeshes(const Camera& camera, float aspect);
    // Glyph quads of a 3D text, drawn with its program in use.
    void DrawQuads(GLuint texture, Color tint, const std::vector<GlyphQuad>& quads);
    // The GUI's glyphs as a texture; the atlas lets its own pixels go.
    void UploadGuiFont(ImFontAtlas& fonts);
    void DrawGuiList(const ImDrawList& list);
    // The list's vertices and indices into guiVertices_ and guiIndices_, whole round images as
    // their outlines; guiRuns_ holds each command's first index and count.
    void OutlineGuiImages(const ImDrawList& list);
    // Adds the outline of `image` over the quad of `corners` (clockwise from the image's
    // top-left); false, and nothing added, where the quad is not the whole image or is cheaper.
    bool AddOutlinedImage(const ImDrawList& list, const ImDrawCmd& cmd, const Image& image,
                          std::array<ImDrawIdx, 4> corners);

    Engine& engine_;
    std::filesystem::path shaderFolder_;
    bool offscreen_;
    const RenderFrame* frame_ = nullptr;  // the frame being drawn

    GlProgram text3d_, gui_, copy_;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    GLuint guiVao_ = 0, guiVbo_ = 0, guiIbo_ = 0, guiFont_ = 0;
    GLuint emptyVao_ = 0, white_ = 0, screenSampler_ = 0, shrunkScreenSampler_ = 0;
    FontAtlas font_;

    std::unique_ptr<Target> screen_;
    // The camera's image and the effects' output, for cameras with image effects.
    std::unique_ptr<RenderTexture> cameraImage_, effectOutput_;
    std::vector<std::unique_ptr<RenderTexture>> temporaries_;

    struct ImageTexture {
        const void* pixels;  // the image's buffer when uploaded: a replaced image uploads again
        GLuint id;
        bool mipmapped;
        ShownShape shape;  // where it is not wholly transparent
    };
    std::map<const Image*, ImageTexture> images_;
    std::map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders_;
    std::vector<GlyphQuad> quads_;
    // A camera's background materials, in the order they draw.
    struct QueuedMaterial {
        const MeshRenderer* renderer;
        std::size_t material;
        int queue;
    };
    std::vector<QueuedMaterial> background_;
    StaticBatches staticBatches_;
    // The screen elements of a frame, batched: their vertices, and each run of one texture and
    // sampler.
    struct ScreenRun {
        ScreenImage image;
        std::size_t first, count;
    };
    std::vector<ImDrawVert> screenVertices_;
    std::vector<Vector2> outline_;
    std::vector<ImDrawVert> outlineVertices_;
    std::vector<ImDrawVert> guiVertices_;
    std::vector<ImDrawIdx> guiIndices_;
    std::vector<std::pair<std::size_t, std::size_t>> guiRuns_;
    std::vector<ScreenRun> screenRuns_;
    std::set<std::string, std::less<>> missingShaders_;
    int drawCalls_ = 0;
    // Marks the end of the frame before this one (all that came before this frame's drawing).
    GLsync previousFrame_ = nullptr;
    // How long a frame waits for the one before: a second on the desktop, no longer than WebGL
    // lets a page's main thread wait (no time at all in Chromium).
    GLuint64 frameWaitNanoseconds_ = 1'000'000'000;
    int qualityLevel_ = 3;
};

}  // namespace platform
