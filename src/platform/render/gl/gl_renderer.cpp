#include "platform/render/gl/gl_renderer.h"

#include <algorithm>

#include <imgui/imgui.h>

#include "platform/gui/gui_system.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"

namespace platform {

namespace {

// Screen-space quads in pixels from the bottom-left, tinted.
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * uTint; }
)";

// The GUI's triangles: GUI pixels from the top-left, vertex colours, the texture's alpha.
constexpr const char* kGuiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
constexpr const char* kGuiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace

GlRenderer::GlRenderer(Engine& engine, bool offscreen)
    : engine_(engine),
      sprite_(kSpriteVertex, kSpriteFragment, {}, engine.log),
      gui_(kGuiVertex, kGuiFragment, {}, engine.log),
      offscreen_(offscreen),
      font_(DefaultFontPath(), engine.log) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));

    glGenVertexArrays(1, &guiVao_);
    glGenBuffers(1, &guiVbo_);
    glGenBuffers(1, &guiIbo_);
    glBindVertexArray(guiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, guiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, guiIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    glDeleteTextures(1, &guiFont_);
    glDeleteBuffers(1, &guiVbo_);
    glDeleteBuffers(1, &guiIbo_);
    glDeleteVertexArrays(1, &guiVao_);
    for (auto& [image, texture] : images_) glDeleteTextures(1, &texture.id);
    glDeleteFramebuffers(1, &frame_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

GLuint GlRenderer::TextureOf(const Image& image) {
    auto it = images_.find(&image);
    if (it != images_.end() && it->second.pixels == image.rgba.data()) return it->second.id;
    if (it == images_.end()) it = images_.emplace(&image, ImageTexture{nullptr, 0}).first;
    if (!it->second.id) glGenTextures(1, &it->second.id);
    it->second.pixels = image.rgba.data();
    glBindTexture(GL_TEXTURE_2D, it->second.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored top-down, so v = 0 is the image's top row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return it->second.id;
}

void GlRenderer::BindScreenTarget() {
    if (!offscreen_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    int w = std::max(engine_.screenWidth, 1), h = std::max(engine_.screenHeight, 1);
    if (!frame_) {
        glGenFramebuffers(1, &frame_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frame_);
    if (w != frameWidth_ || h != frameHeight_) {
        frameWidth_ = w;
        frameHeight_ = h;
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_);
    }
}

void GlRenderer::Render() {
    drawCalls_ = 0;
    BindScreenTarget();
    glViewport(0, 0, engine_.screenWidth, engine_.screenHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScreenElements();
}

void GlRenderer::DrawScreenElements() {
    Scene* scene = engine_.activeScene();
    if (!scene || !sprite_.valid()) return;
    // Elements stack by their object's z, nearer the viewer (larger z) on top; ties keep the
    // scene's order.
    std::vector<Component*> elements;
    for (Component* c : scene->ComponentsInOrder())
        if ((dynamic_cast<ScreenTexture*>(c) || dynamic_cast<ScreenText*>(c)) &&
            c->isActiveAndEnabled() && !c->gameObject().destroyed())
            elements.push_back(c);
    std::stable_sort(elements.begin(), elements.end(), [](Component* a, Component* b) {
        return a->transform().position().z < b->transform().position().z;
    });

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(sprite_.id());
    glUniform2f(sprite_.Uniform("uScreen"), static_cast<float>(engine_.screenWidth),
                static_cast<float>(engine_.screenHeight));
    glUniform1i(sprite_.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    for (Component* c : elements) {
        if (auto* t = dynamic_cast<ScreenTexture*>(c)) {
            if (!t->texture || t->texture->rgba.empty()) continue;  // no image: nothing shows
            Rect r = t->DrawnRect();
            // v = 1 at the rectangle's bottom, since the image's first row is its top.
            quads_.assign(1, GlyphQuad{r.x, r.y, r.x + r.width, r.y + r.height, 0, 1, 1, 0});
            DrawQuads(TextureOf(*t->texture), t->color, quads_);
        } else if (auto* s = dynamic_cast<ScreenText*>(c)) {
            GLuint texture =
                font_.Layout(s->text, s->fontSize, s->anchor, s->ScreenPosition(), quads_);
            DrawQuads(texture, s->color, quads_);
        }
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::DrawQuads(GLuint texture, Color tint, const std::vector<GlyphQuad>& quads) {
    if (!texture || quads.empty()) return;
    std::vector<float> vertices;
    vertices.reserve(quads.size() * 24);
    for (const GlyphQuad& q : quads) {
        const float corners[6][4] = {{q.x0, q.y0, q.u0, q.v0}, {q.x1, q.y0, q.u1, q.v0},
                                     {q.x1, q.y1, q.u1, q.v1}, {q.x0, q.y0, q.u0, q.v0},
                                     {q.x1, q.y1, q.u1, q.v1}, {q.x0, q.y1, q.u0, q.v1}};
        for (auto& v : corners) vertices.insert(vertices.end(), v, v + 4);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(sprite_.Uniform("uTint"), tint.r, tint.g, tint.b, tint.a);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() * 6));
    ++drawCalls_;
}

void GlRenderer::EndGuiPass() {
    DrawGui();
}

void GlRenderer::DrawGui() {
    auto* gui = engine_.GetSubsystem<GuiSystem>();
    ImDrawData* data = gui ? gui->drawData() : nullptr;
    if (!data || !data->Valid || data->CmdListsCount == 0 || !gui_.valid()) return;
    if (!guiFont_) {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        gui->fontAtlas()->GetTexDataAsRGBA32(&pixels, &w, &h);
        glGenTextures(1, &guiFont_);
        glBindTexture(GL_TEXTURE_2D, guiFont_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    const float screenH = static_cast<float>(engine_.screenHeight);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(gui_.id());
    glUniform2f(gui_.Uniform("uScreen"), data->DisplaySize.x, data->DisplaySize.y);
    glUniform1i(gui_.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(guiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, guiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, guiIbo_);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, list->VtxBuffer.Size * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.Size * sizeof(ImDrawIdx),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            ImVec4 clip = cmd.ClipRect;
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            // GL's scissor counts from the bottom.
            glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(screenH - clip.w),
                      static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
            auto* image = static_cast<const Image*>(cmd.TextureId);
            glBindTexture(GL_TEXTURE_2D, image ? TextureOf(*image) : guiFont_);
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)),
                                     static_cast<GLint>(cmd.VtxOffset));
            ++drawCalls_;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::ReadScreen(int x, int y, int w, int h, std::uint8_t* rgb) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_ ? frame_ : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

void GlRenderer::DumpState(nlohmann::json& state) const {
    state["renderer"] = {{"backend", "opengl"},
                         {"version", reinterpret_cast<const char*>(glGetString(GL_VERSION))},
                         {"drawCalls", drawCalls_}};
}

}  // namespace platform
