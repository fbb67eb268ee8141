#pragma once
// The OpenGL 3.3 core renderer. It draws into the current context (the desktop window's, or a
// hidden one under SDL's offscreen driver): the scene's view, then the screen textures and
// screen texts over it; and it reads the drawn frame back for screen captures.
#include <map>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/screen_capture.h"

namespace platform {

struct Image;

class GlRenderer : public ScreenPixelSource {
  public:
    // `offscreen`: draw into a frame buffer of the game's screen size instead of the window's,
    // so a hidden window of any size serves (the simulator, tests, benchmarks).
    explicit GlRenderer(Engine& engine, bool offscreen = false);
    ~GlRenderer() override;

    void Render() override;
    // Runs after the GUI service's own end of pass (it joins the engine later), so the pass's
    // draw data is complete.
    void EndGuiPass() override;
    void ReadScreen(int x, int y, int w, int h, std::uint8_t* rgb) override;
    void DumpState(nlohmann::json& state) const override;

    // The GL texture of an image, uploaded on first use.
    GLuint TextureOf(const Image& image);
    int drawCalls() const { return drawCalls_; }

  private:
    void BindScreenTarget();
    void DrawScreenElements();
    void DrawQuads(GLuint texture, Color tint, const std::vector<GlyphQuad>& quads);
    void DrawGui();

    struct ImageTexture {
        const void* pixels;  // the image's buffer when uploaded: a replaced image uploads again
        GLuint id;
    };

    Engine& engine_;
    GlProgram sprite_;
    GLuint vao_ = 0, vbo_ = 0;
    GlProgram gui_;
    GLuint guiVao_ = 0, guiVbo_ = 0, guiIbo_ = 0, guiFont_ = 0;
    bool offscreen_;
    GLuint frame_ = 0, colour_ = 0, depth_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    FontAtlas font_;
    std::map<const Image*, ImageTexture> images_;
    std::vector<GlyphQuad> quads_;
    int drawCalls_ = 0;
};

}  // namespace platform
