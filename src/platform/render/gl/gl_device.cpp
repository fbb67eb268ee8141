#include "platform/render/gl/gl_device.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <imgui/imgui.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/camera.h"
#include "platform/render/gl/mipmaps.h"
#include "platform/render/gl/shader_source.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/shown_outline.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"

namespace platform {

namespace {

constexpr const char* kTintedFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * uTint; }
)";
// Texts standing in the world: glyph quads in the object's space.
constexpr const char* kText3dVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uModelViewProjection;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uModelViewProjection * vec4(aPosition, 0.0, 1.0);
}
)";
// The GUI's triangles, and the screen images and texts too: pixels from the top-left, vertex
// colours. One program for everything drawn flat on the screen is one shader to build. Every
// shape they draw has one colour at all its corners (rectangles, images and glyphs; the GUI
// draws no gradients nor anti-aliased fringes), so the colour is taken flat: one value less to
// interpolate at every pixel.
constexpr const char* kGuiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
constexpr const char* kGuiFragment = R"(
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";
// One triangle over the whole target, for blits; shader files without a vertex stage get it.
constexpr const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr const char* kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUv); }
)";

constexpr const char* kDefaultShader = "Diffuse";
// Defined for materials that have an image in "_MainTex".
constexpr const char* kMainTextureKeyword = "MAIN_TEXTURE";
// Defined for meshes whose every triangle has one normal: their light need not be
// interpolated across the face, a cost for every pixel on the software renderer.
constexpr const char* kFacetedKeyword = "FACETED";
constexpr Color kAmbient{0.42f, 0.44f, 0.5f, 1};

// A shader's name as a path below the shader folder, or empty for one that would leave it.
std::filesystem::path ShaderFile(std::string_view name) {
    if (name.empty() || name.front() == '/') return {};
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' ||
              c == ' '))
            return {};
    std::filesystem::path p(name);
    for (auto& part : p)
        if (part == "..") return {};
    return p.concat(".glsl");
}

// Whether every triangle's vertices share one normal (a mesh without normals has one for all).
bool Faceted(const Mesh& mesh, const std::vector<std::uint32_t>& triangles) {
    if (mesh.normals.size() != mesh.vertices.size()) return mesh.normals.empty();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3& n = mesh.normals[triangles[t]];
        if (mesh.normals[triangles[t + 1]] != n || mesh.normals[triangles[t + 2]] != n)
            return false;
    }
    return true;
}

// What a shader's stages compile with `keywords`, and the keywords that its kept code reads
// as values; nothing when its conditions are beyond ActiveSource.
std::optional<std::string> VariantText(const std::string& source, bool ownVertex,
                                       const std::vector<std::string>& keywords) {
    std::string text;
    for (const char* stage : {"VERTEX", "FRAGMENT"}) {
        if (!ownVertex && std::string_view(stage) == "VERTEX") continue;
        std::vector<std::string> defined = keywords;
        defined.emplace_back(stage);
        std::optional<std::string> kept = ActiveSource(source, defined);
        if (!kept) return std::nullopt;
        text += *kept + '\0';
    }
    for (const std::string& k : keywords)
        if (text.find(k) != std::string::npos) text += k + ' ';
    return text;
}

void Parameters(GLenum minFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The size on screen of the whole image that one GUI command draws a part of: its vertices'
// extent over their texture coordinates' extent.
ImVec2 DrawnImageSize(const ImDrawList& list, const ImDrawCmd& cmd) {
    ImVec2 lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};
    ImVec2 uvLo{FLT_MAX, FLT_MAX}, uvHi{-FLT_MAX, -FLT_MAX};
    for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        const ImDrawVert& v = list.VtxBuffer[list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]];
        lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
        hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
        uvLo = {std::min(uvLo.x, v.uv.x), std::min(uvLo.y, v.uv.y)};
        uvHi = {std::max(uvHi.x, v.uv.x), std::max(uvHi.y, v.uv.y)};
    }
    const float du = uvHi.x - uvLo.x, dv = uvHi.y - uvLo.y;
    return {du > 0 ? (hi.x - lo.x) / du : 0.0f, dv > 0 ? (hi.y - lo.y) / dv : 0.0f};
}

}  // namespace

// A colour texture with an optional depth buffer, drawn into through its frame buffer.
struct GlDevice::Target {
    GLuint fbo = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    bool owned = true;
    // Another frame buffer (the screen's) under a render texture's name; nothing to sample.
    Target(GLuint borrowedFbo, int w, int h)
        : fbo(borrowedFbo), width(w), height(h), owned(false) {}
    Target(int w, int h, bool withDepth) : width(w), height(h) {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Blits between images of one size read texel for texel; nearest is exact and cheap.
        Parameters(GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      depth);
        }
    }
    ~Target() {
        if (!owned || !GlContextCurrent()) return;
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &colour);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
};

struct GlDevice::GpuMesh {
    std::weak_ptr<Mesh> mesh;
    const void* vertices = nullptr;  // the buffer uploaded: a changed mesh uploads again
    std::size_t vertexCount = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<std::pair<std::size_t, std::size_t>> subMeshes;  // first index, count
    bool faceted = false;  // every triangle's three normals are the same
    ~GpuMesh() {
        if (!GlContextCurrent()) return;
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
};

// A shader file and the variants compiled from it, one per keyword set.
struct GlDevice::Shader {
    bool found = false;
    std::string source;
    bool blendAlpha = false;
    std::map<std::string, GlProgram> variants;  // by the text they compile
    std::map<std::string, GlProgram*, std::less<>> byKeywords;
};

namespace {
// WebGL bounds a page's wait on a fence (Chromium allows none); desktop OpenGL does not.
GLuint64 LongestClientWait() {
#ifdef __EMSCRIPTEN__
    constexpr GLenum kMaxClientWaitTimeoutWebgl = 0x9247;  // MAX_CLIENT_WAIT_TIMEOUT_WEBGL
    GLint64 longest = 0;
    glGetInteger64v(kMaxClientWaitTimeoutWebgl, &longest);
    return static_cast<GLuint64>(std::max<GLint64>(longest, 0));
#else
    return ~GLuint64{0};
#endif
}
}  // namespace

GlDevice::GlDevice(Engine& engine, std::filesystem::path shaders, bool offscreen)
    : engine_(engine),
      shaderFolder_(std::move(shaders)),
      offscreen_(offscreen),
      text3d_(kText3dVertex, kTintedFragment, {}, engine.log),
      gui_(kGuiVertex, kGuiFragment, {}, engine.log),
      copy_(kFullScreenVertex, kCopyFragment, {}, engine.log),
      font_(GameFontFile(), engine.log) {
    frameWaitNanoseconds_ = std::min(frameWaitNanoseconds_, LongestClientWait());
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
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
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);

    // Materials without a texture sample plain white.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    Parameters(GL_NEAREST);

    // Texts and screen images down to half their own size: one plain linear filter for all of
    // them, the GUI's alike. In software every other filter is a shader of its own to compile
    // and a dearer one to run, so only images drawn smaller still (a star on a small phone) pay
    // for trilinear filtering, which keeps their edges from breaking into steps.
    auto screenSampler = [](GLuint& sampler, GLenum minFilter) {
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    screenSampler(screenSampler_, GL_LINEAR);
    screenSampler(shrunkScreenSampler_, GL_LINEAR_MIPMAP_LINEAR);
}

GlDevice::~GlDevice() {
    if (!GlContextCurrent()) return;
    if (previousFrame_) glDeleteSync(previousFrame_);
    for (auto& [image, texture] : images_) glDeleteTextures(1, &texture.id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &guiFont_);
    glDeleteBuffers(1, &guiVbo_);
    glDeleteBuffers(1, &guiIbo_);
    glDeleteVertexArrays(1, &guiVao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteSamplers(1, &screenSampler_);
    glDeleteSamplers(1, &shrunkScreenSampler_);
}

GlDevice::Target& GlDevice::TargetOf(RenderTexture& texture) {
    if (!texture.gpu)
        texture.gpu =
            std::make_shared<Target>(texture.width(), texture.height(), texture.depth() > 0);
    return *static_cast<Target*>(texture.gpu.get());
}

void GlDevice::BindScreen() {
    if (!offscreen_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        int w = std::max(engine_.screen.width, 1), h = std::max(engine_.screen.height, 1);
        if (!screen_ || screen_->width != w || screen_->height != h)
            screen_ = std::make_unique<Target>(w, h, true);
        glBindFramebuffer(GL_FRAMEBUFFER, screen_->fbo);
    }
    glViewport(0, 0, engine_.screen.width, engine_.screen.height);
}

GlDevice::ImageTexture& GlDevice::TextureOf(const Image& image) {
    auto it = images_.find(&image);
    // An image without pixels has given them up to the texture it has.
    if (it != images_.end() && (it->second.pixels == image.rgba.data() || image.rgba.empty()))
        return it->second;
    if (it == images_.end())
        it = images_.emplace(&image, ImageTexture{nullptr, 0, false, {}}).first;
    if (!it->second.id) glGenTextures(1, &it->second.id);
    it->second.pixels = image.rgba.data();
    it->second.mipmapped = false;
    it->second.shape = ShownShapeOf(image);
    glBindTexture(GL_TEXTURE_2D, it->second.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored top-down, so v = 0 is the image's top row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    Parameters(GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return it->second;
}

GLuint GlDevice::MipmappedTextureOf(const Image& image) {
    ImageTexture& texture = TextureOf(image);
    if (texture.mipmapped) return texture.id;
    texture.mipmapped = true;
    glBindTexture(GL_TEXTURE_2D, texture.id);
    UploadMipmaps(image.rgba.data(), image.width, image.height);
    // The lowest quality levels filter without mipmaps, as cheap devices do.
    Parameters(qualityLevel_ >= 2 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Every level is on the GPU now: the decoded copy is never read again.
    if (engine_.content.resources) engine_.content.resources->ReleasePixels(image);
    return texture.id;
}

GlDevice::ScreenImage GlDevice::ScreenImageOf(const Image& image, float drawnWidth,
                                              float drawnHeight) {
    // Down to half its size a linear filter still reads every texel between its four samples.
    if (drawnWidth >= 0.5f * static_cast<float>(image.width) &&
        drawnHeight >= 0.5f * static_cast<float>(image.height))
        return {TextureOf(image).id, screenSampler_};
    return {MipmappedTextureOf(image), shrunkScreenSampler_};
}

GlDevice::GpuMesh& GlDevice::MeshOf(const std::shared_ptr<Mesh>& mesh) {
    if (auto it = meshes_.find(mesh.get()); it != meshes_.end()) {
        GpuMesh& g = *it->second;
        if (g.mesh.lock() == mesh && g.vertices == mesh->vertices.data() &&
            g.vertexCount == mesh->vertices.size())
            return g;
    }
    // Each scene makes meshes of its own (primitives, combined ones): the buffers of those that
    // are gone go when the next new one comes, rather than stay for the rest of the game.
    std::erase_if(meshes_, [](const auto& entry) { return entry.second->mesh.expired(); });
    auto& slot = meshes_[mesh.get()];
    slot = std::make_unique<GpuMesh>();
    GpuMesh& g = *slot;
    g.mesh = mesh;
    g.vertices = mesh->vertices.data();
    g.vertexCount = mesh->vertices.size();
    // Interleaved position, normal, texture coordinate.
    std::vector<float> data;
    data.reserve(mesh->vertices.size() * 8);
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        Vector3 p = mesh->vertices[i];
        Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 1, 0);
        Vector2 t = i < mesh->uv.size() ? mesh->uv[i] : Vector2(0, 0);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    std::vector<std::uint32_t> indices;
    for (auto& sub : mesh->subMeshes) {
        g.subMeshes.emplace_back(indices.size(), sub.size());
        indices.insert(indices.end(), sub.begin(), sub.end());
    }
    g.faceted = Faceted(*mesh, indices);
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    return g;
}

GlProgram* GlDevice::ProgramFor(std::string_view name, const std::vector<std::string>& keywords,
                                bool* blendAlpha) {
    auto it = shaders_.find(name);
    if (it == shaders_.end()) {
        auto shader = std::make_unique<Shader>();
        std::filesystem::path file = ShaderFile(name);
        std::ifstream in(file.empty() ? std::filesystem::path() : shaderFolder_ / file,
                         std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            shader->source = text.str();
            shader->found = true;
            shader->blendAlpha = shader->source.find("#pragma blend alpha") != std::string::npos;
        }
        it = shaders_.emplace(std::string(name), std::move(shader)).first;
    }
    Shader& s = *it->second;
    if (!s.found) return nullptr;
    if (blendAlpha) *blendAlpha = s.blendAlpha;
    // Only keywords the source speaks of make a variant of their own.
    std::vector<std::string> used;
    std::string key;
    for (auto& k : keywords)
        if (s.source.find(k) != std::string::npos) {
            used.push_back(k);
            key += k + ' ';
        }
    auto v = s.byKeywords.find(key);
    if (v == s.byKeywords.end()) {
        bool ownVertex = s.source.find("#ifdef VERTEX") != std::string::npos;
        // Keyword sets that compile the same text share one program: each program costs the
        // software renderer some hundreds of kilobytes of compiled code and state.
        std::string text = VariantText(s.source, ownVertex, used).value_or("keywords " + key);
        auto program = s.variants.find(text);
        if (program == s.variants.end()) {
            std::string vertex =
                ownVertex ? "#define VERTEX 1\n" + s.source : std::string(kFullScreenVertex);
            program =
                s.variants
                    .emplace(std::move(text), GlProgram(vertex, "#define FRAGMENT 1\n" + s.source,
                                                        used, engine_.log))
                    .first;
        }
        v = s.byKeywords.emplace(key, &program->second).first;
    }
    return v->second->valid() ? v->second : nullptr;
}

bool GlDevice::SupportsShader(std::string_view shader) {
    return ProgramFor(shader, KeywordsFor(nullptr)) != nullptr;
}

std::vector<std::string> GlDevice::KeywordsFor(const Material* material) const {
    std::vector<std::string> keywords;
    if (frame_ && frame_->globals)
        keywords.assign(frame_->globals->keywords.begin(), frame_->globals->keywords.end());
    else if (auto* r = engine_.services.Get<RenderSystem>())
        keywords.assign(r->globals.keywords.begin(), r->globals.keywords.end());
    if (material)
        keywords.insert(keywords.end(), material->keywords.begin(), material->keywords.end());
    std::sort(keywords.begin(), keywords.end());
    keywords.erase(std::unique(keywords.begin(), keywords.end()), keywords.end());
    return keywords;
}

void GlDevice::SetValues(GlProgram& program, const ShaderValues& values) {
    for (auto& [name, value] : values.floats)
        if (GLint at = program.Uniform(name); at >= 0) glUniform1f(at, value);
    for (auto& [name, value] : values.vectors)
        if (GLint at = program.Uniform(name); at >= 0)
            glUniform4f(at, value.x, value.y, value.z, value.w);
}

void GlDevice::SetTextures(GlProgram& program, const Material& material, int firstUnit) {
    int unit = firstUnit;
    for (auto& [name, slot] : material.textures) {
        if (name == "_MainTex" && firstUnit > 0) continue;  // the blit's source stands in
        GLint at = program.Uniform(name);
        if (at < 0) continue;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, slot.image ? MipmappedTextureOf(*slot.image) : white_);
        glUniform1i(at, unit++);
        if (GLint st = program.Uniform(name + "_ST"); st >= 0)
            glUniform4f(st, slot.scale.x, slot.scale.y, slot.offset.x, slot.offset.y);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::DrawFrame(const RenderFrame& frame) {
    // At most one frame in flight: a renderer on threads of its own (Mesa's software one)
    // would otherwise queue frame after frame, and memory with them, while the game runs ahead.
    if (previousFrame_) {
        glClientWaitSync(previousFrame_, GL_SYNC_FLUSH_COMMANDS_BIT, frameWaitNanoseconds_);
        glDeleteSync(previousFrame_);
    }
    previousFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    font_.ReleaseReplacedTextures();  // the frame before, which may have used them, is drawn
    frame_ = &frame;
    drawCalls_ = 0;
    if (Scene* scene = engine_.activeScene())
        staticBatches_.Update(frame.renderers, scene->changes());
    qualityLevel_ = frame.qualityLevel;
    BindScreen();
    glDisable(GL_SCISSOR_TEST);
    if (frame.cameras.empty()) {
        // No camera: an empty view, as cameras otherwise fill it with their backgrounds.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const float aspect = static_cast<float>(engine_.screen.width) /
                         static_cast<float>(std::max(engine_.screen.height, 1));
    for (const Camera* camera : frame.cameras) {
        bool effects = false;
        for (auto& c : camera->gameObject().components())
            if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && e->isActiveAndEnabled())
                effects = true;
        if (!effects) {
            BindScreen();
            DrawCamera(*camera, frame, aspect);
            continue;
        }
        // The camera draws into an image of its own, which its effects turn into the output.
        int w = std::max(engine_.screen.width, 1), h = std::max(engine_.screen.height, 1);
        if (!cameraImage_ || cameraImage_->width() != w || cameraImage_->height() != h) {
            cameraImage_ = std::make_unique<RenderTexture>(w, h, 24);
            effectOutput_ = std::make_unique<RenderTexture>(w, h, 0);
        }
        // The last effect writes straight onto the screen, saving a full-screen copy.
        effectOutput_->gpu = std::make_shared<Target>(offscreen_ ? screen_->fbo : 0, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, TargetOf(*cameraImage_).fbo);
        glViewport(0, 0, w, h);
        DrawCamera(*camera, frame, aspect);
        RunImageEffects(*camera, *cameraImage_, *effectOutput_, temporaries_);
        BindScreen();
    }
    DrawScreenElements();
    frame_ = nullptr;
}

void GlDevice::DrawCamera(const Camera& camera, const RenderFrame& frame, float aspect) {
    // A camera fills its view with its background first, so a later camera covers the ones
    // before it.
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The world is left-handed and the view matrix mirrors z into GL's right-handed view, so the
    // picture comes out the right way round and front faces still wind clockwise on screen.
    const Matrix4 viewProjection = camera.projectionMatrix(aspect) * camera.worldToCameraMatrix();
    Vector3 lightDirection = Euler(50, -30, 0) * kForward;
    Vector3 lightColour{1, 0.96f, 0.9f};
    if (Scene* scene = engine_.activeScene())
        for (Component* c : scene->ComponentsInOrder())
            if (auto* l = dynamic_cast<Light*>(c); l && l->isActiveAndEnabled()) {
                lightDirection = l->transform().forward();
                lightColour = Vector3(l->color.r, l->color.g, l->color.b) * l->intensity;
                break;
            }
    const WorldLight light{viewProjection, lightDirection, lightColour};
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    // Background first, by queue (the scene's order among equals), where nothing can cover it
    // yet: it needs no depth test, and writes no depth for the world to test against.
    background_.clear();
    for (const MeshRenderer* r : frame.renderers)
        for (std::size_t i = 0; i < r->sharedMaterials.size(); ++i)
            if (const Material* m = r->sharedMaterials[i].get();
                m && m->renderQueue < Material::kGeometryQueue)
                background_.push_back({r, i, m->renderQueue});
    std::stable_sort(
        background_.begin(), background_.end(),
        [](const QueuedMaterial& a, const QueuedMaterial& b) { return a.queue < b.queue; });
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (const QueuedMaterial& q : background_) DrawMaterial(*q.renderer, q.material, light);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    for (const StaticBatches::Batch& b : staticBatches_.batches())
        if (InView(b, viewProjection))
            DrawSubMesh(MeshOf(b.mesh), 0, *b.material, Matrix4(1.0f), light);
    for (const MeshRenderer* r : frame.renderers)
        for (std::size_t i = 0; i < r->sharedMaterials.size(); ++i)
            if (const Material* m = r->sharedMaterials[i].get();
                m && m->renderQueue >= Material::kGeometryQueue && !staticBatches_.Batched(r, i))
                DrawMaterial(*r, i, light);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    DrawTextMeshes(camera, aspect);
    glDisable(GL_DEPTH_TEST);
}

void GlDevice::DrawMaterial(const MeshRenderer& r, std::size_t index, const WorldLight& light) {
    auto* filter = r.GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh || filter->sharedMesh->subMeshes.empty()) return;
    DrawSubMesh(MeshOf(filter->sharedMesh), index, *r.sharedMaterials[index],
                r.transform().localToWorldMatrix(), light);
}

void GlDevice::DrawSubMesh(GpuMesh& mesh, std::size_t index, const Material& m,
                           const Matrix4& model, const WorldLight& light) {
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    // A renderer with more materials than sub-meshes draws its last sub-mesh again.
    auto [first, count] = mesh.subMeshes[std::min(index, mesh.subMeshes.size() - 1)];
    std::vector<std::string> keywords = KeywordsFor(&m);
    // Sampling costs much in software; materials without a main image skip it.
    if (m.GetTexture("_MainTex")) keywords.push_back(kMainTextureKeyword);
    if (mesh.faceted) keywords.push_back(kFacetedKeyword);
    GlProgram* program = ProgramFor(m.shader, keywords);
    if (!program) program = ProgramFor(kDefaultShader, keywords);
    if (!program) return;
    glUseProgram(program->id());
    const GlProgram::MeshUniforms& at = program->meshUniforms();
    glUniformMatrix4fv(at.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(at.viewProjection, 1, GL_FALSE, glm::value_ptr(light.viewProjection));
    glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform3fv(at.lightDirection, 1, glm::value_ptr(light.direction));
    glUniform3fv(at.lightColor, 1, glm::value_ptr(light.colour));
    glUniform3f(at.ambient, kAmbient.r, kAmbient.g, kAmbient.b);
    glUniform4f(at.color, 1, 1, 1, 1);
    glUniform4f(at.mainTextureScaleOffset, 1, 1, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white_);
    glUniform1i(at.mainTexture, 0);
    if (frame_->globals) SetValues(*program, *frame_->globals);
    SetValues(*program, m);
    SetTextures(*program, m, 0);
    const bool transparent = Transparent(m);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * sizeof(std::uint32_t)));
    ++drawCalls_;
    if (transparent) {
        glDisable(GL_BLEND);
        glDepthMask(m.renderQueue >= Material::kGeometryQueue);
    }
}

void GlDevice::DrawTextMeshes(const Camera& camera, float aspect) {
    Scene* scene = engine_.activeScene();
    if (!scene || !text3d_.valid()) return;
    const Matrix4 viewProjection = camera.projectionMatrix(aspect) * camera.worldToCameraMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(text3d_.id());
    glUniform1i(text3d_.Uniform("uTexture"), 0);
    for (Component* c : scene->ComponentsInOrder()) {
        auto* t = dynamic_cast<TextMesh*>(c);
        if (!t || !t->isActiveAndEnabled() || t->gameObject().destroyed() || t->text.empty())
            continue;
        // A glyph pixel is a tenth of the character size in the object's own units.
        Matrix4 model =
            glm::scale(t->transform().localToWorldMatrix(), Vector3(t->characterSize * 0.1f));
        Matrix4 mvp = viewProjection * model;
        glUniformMatrix4fv(text3d_.Uniform("uModelViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(mvp));
        GLuint texture = font_.Layout(t->text, t->fontSize, t->anchor, {0, 0}, quads_);
        DrawQuads(texture, t->color, quads_);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

namespace {
// The screen textures and texts that show. They stack by their object's z, nearer the viewer
// (larger z) on top; ties keep the scene's order.
std::vector<Component*> ScreenElementsInOrder(Scene& scene) {
    std::vector<Component*> elements;
    for (Component* c : scene.ComponentsInOrder())
        if ((dynamic_cast<ScreenTexture*>(c) || dynamic_cast<ScreenText*>(c)) &&
            c->isActiveAndEnabled() && !c->gameObject().destroyed())
            elements.push_back(c);
    std::stable_sort(elements.begin(), elements.end(), [](Component* a, Component* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    return elements;
}
}  // namespace

void GlDevice::DrawScreenElements() {
    Scene* scene = engine_.activeScene();
    if (!scene || !gui_.valid()) return;
    // Every element's quads in one buffer, each run of one texture one draw.
    screenVertices_.clear();
    screenRuns_.clear();
    for (Component* c : ScreenElementsInOrder(*scene)) AddScreenElement(*c);
    if (screenRuns_.empty()) return;

    BeginFlatDraw(static_cast<float>(engine_.screen.width),
                  static_cast<float>(engine_.screen.height));
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(screenVertices_.size() * sizeof(ImDrawVert)),
                 screenVertices_.data(), GL_STREAM_DRAW);
    for (const ScreenRun& run : screenRuns_) {
        glBindTexture(GL_TEXTURE_2D, run.image.texture);
        glBindSampler(0, run.image.sampler);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++drawCalls_;
    }
    EndFlatDraw();
}

void GlDevice::AddScreenElement(Component& element) {
    if (auto* t = dynamic_cast<ScreenTexture*>(&element)) {
        // No image, or one without pixels or a texture: nothing shows.
        if (!t->texture || (t->texture->rgba.empty() && !images_.contains(t->texture))) return;
        Rect r = t->DrawnRect();
        const ScreenImage image = ScreenImageOf(*t->texture, r.width, r.height);
        if (const auto* outline = OutlineOf(*t->texture, r.width, r.height, image)) {
            // The image's top-left corner, from the GUI's top-left origin, and its two sides.
            const float screenH = static_cast<float>(engine_.screen.height);
            OutlineVertices(*outline, *t->texture, {r.x, screenH - r.y - r.height}, {r.width, 0},
                            {0, r.height}, Colour(t->color));
            if (outlineVertices_.empty()) return;  // nothing of it shows
            RunOf(image);
            for (std::size_t i = 1; i + 1 < outlineVertices_.size(); ++i)
                for (std::size_t k : {std::size_t(0), i, i + 1})
                    screenVertices_.push_back(outlineVertices_[k]);
            screenRuns_.back().count = screenVertices_.size() - screenRuns_.back().first;
            return;
        }
        // v = 1 at the rectangle's bottom, since the image's first row is its top.
        quads_.assign(1, GlyphQuad{r.x, r.y, r.x + r.width, r.y + r.height, 0, 1, 1, 0});
        AddScreenQuads(image, t->color, quads_);
    } else if (auto* s = dynamic_cast<ScreenText*>(&element)) {
        GLuint texture = font_.Layout(s->text, s->fontSize, s->anchor, s->ScreenPosition(), quads_);
        AddScreenQuads({texture, screenSampler_}, s->color, quads_);
    }
}

ImU32 GlDevice::Colour(Color tint) {
    auto channel = [](float v) {
        return static_cast<ImU32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return IM_COL32(channel(tint.r), channel(tint.g), channel(tint.b), channel(tint.a));
}

void GlDevice::RunOf(ScreenImage image) {
    if (screenRuns_.empty() || screenRuns_.back().image.texture != image.texture ||
        screenRuns_.back().image.sampler != image.sampler)
        screenRuns_.push_back({image, screenVertices_.size(), 0});
}

const std::vector<Vector2>* GlDevice::OutlineOf(const Image& image, float drawnWidth,
                                                float drawnHeight, ScreenImage drawn) {
    auto it = images_.find(&image);
    const float area = std::abs(drawnWidth * drawnHeight);
    if (it == images_.end() || area < kOutlineFromPixels) return nullptr;
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    // A filter reads a texel's neighbours too; through mipmaps, as far as the image shrinks.
    int margin = 1;
    if (drawn.sampler == shrunkScreenSampler_)
        margin += 4 * static_cast<int>(std::ceil(std::min(
                          std::max(w / std::abs(drawnWidth), h / std::abs(drawnHeight)), w + h)));
    outline_ = ShownOutline(it->second.shape, margin);
    // Each corner cut adds a triangle, which costs a software renderer some pixels' worth.
    if (DoubledArea(outline_) > 2 * kOutlineAtMost * w * h) return nullptr;
    return &outline_;
}

void GlDevice::OutlineVertices(const std::vector<Vector2>& outline, const Image& image,
                               ImVec2 topLeft, ImVec2 across, ImVec2 down, ImU32 colour) {
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    outlineVertices_.clear();
    for (const Vector2& p : outline) {
        const float u = p.x / w, v = p.y / h;
        outlineVertices_.push_back(
            {{topLeft.x + u * across.x + v * down.x, topLeft.y + u * across.y + v * down.y},
             {u, v},
             colour});
    }
}

void GlDevice::AddScreenQuads(ScreenImage image, Color tint, const std::vector<GlyphQuad>& quads) {
    if (!image.texture || quads.empty()) return;
    const ImU32 colour = Colour(tint);
    RunOf(image);
    const float screenH = static_cast<float>(engine_.screen.height);
    for (const GlyphQuad& q : quads) {
        // From the screen's bottom-left origin to the GUI's top-left one.
        const float y0 = screenH - q.y0, y1 = screenH - q.y1;
        const ImDrawVert corners[6] = {
            {{q.x0, y0}, {q.u0, q.v0}, colour}, {{q.x1, y0}, {q.u1, q.v0}, colour},
            {{q.x1, y1}, {q.u1, q.v1}, colour}, {{q.x0, y0}, {q.u0, q.v0}, colour},
            {{q.x1, y1}, {q.u1, q.v1}, colour}, {{q.x0, y1}, {q.u0, q.v1}, colour}};
        screenVertices_.insert(screenVertices_.end(), corners, corners + 6);
    }
    screenRuns_.back().count = screenVertices_.size() - screenRuns_.back().first;
}

void GlDevice::BeginFlatDraw(float width, float height) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gui_.id());
    glUniform2f(gui_.Uniform("uScreen"), width, height);
    glUniform1i(gui_.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(guiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, guiVbo_);
}

void GlDevice::EndFlatDraw() {
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlDevice::DrawQuads(GLuint texture, Color tint, const std::vector<GlyphQuad>& quads) {
    if (!texture || quads.empty()) return;
    std::vector<float> vertices;
    vertices.reserve(quads.size() * 24);
    for (const GlyphQuad& q : quads) {
        const float corners[6][4] = {{q.x0, q.y0, q.u0, q.v0}, {q.x1, q.y0, q.u1, q.v0},
                                     {q.x1, q.y1, q.u1, q.v1}, {q.x0, q.y0, q.u0, q.v0},
                                     {q.x1, q.y1, q.u1, q.v1}, {q.x0, q.y1, q.u0, q.v1}};
        for (auto& v : corners) vertices.insert(vertices.end(), v, v + 4);
    }
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(text3d_.Uniform("uTint"), tint.r, tint.g, tint.b, tint.a);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() * 6));
    ++drawCalls_;
}

void GlDevice::Blit(RenderTexture& source, RenderTexture& destination, const Material* material) {
    Target& from = TargetOf(source);
    Target& to = TargetOf(destination);
    bool blend = false;
    GlProgram* program =
        material ? ProgramFor(material->shader, KeywordsFor(material), &blend) : nullptr;
    // Once per shader, not once per frame.
    if (material && !program && missingShaders_.insert(material->shader).second)
        engine_.log.Warning("Shader '" + material->shader +
                            "' is not available; the image is copied unchanged");
    glBindFramebuffer(GL_FRAMEBUFFER, to.fbo);
    glViewport(0, 0, to.width, to.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    if (!program) program = &copy_;
    glUseProgram(program->id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, from.colour);
    glUniform1i(program->Uniform("_MainTex"), 0);
    if (material && program != &copy_) {
        if (auto* r = engine_.services.Get<RenderSystem>()) SetValues(*program, r->globals);
        SetValues(*program, *material);
        SetTextures(*program, *material, 1);
    }
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlDevice::DrawGui(ImDrawData& data, ImFontAtlas& fonts) {
    if (!data.Valid || data.CmdListsCount == 0 || !gui_.valid()) return;
    if (!guiFont_) UploadGuiFont(fonts);
    BindScreen();
    BeginFlatDraw(data.DisplaySize.x, data.DisplaySize.y);
    glEnable(GL_SCISSOR_TEST);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, guiIbo_);
    for (int n = 0; n < data.CmdListsCount; ++n) DrawGuiList(*data.CmdLists[n]);
    glDisable(GL_SCISSOR_TEST);
    EndFlatDraw();
}

void GlDevice::UploadGuiFont(ImFontAtlas& fonts) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    fonts.GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &guiFont_);
    glBindTexture(GL_TEXTURE_2D, guiFont_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    Parameters(GL_LINEAR);
    // The texture holds the glyphs now; the atlas keeps their places, and rebuilds its pixels
    // from the font should anyone ask for them again.
    fonts.ClearTexData();
}

void GlDevice::DrawGuiList(const ImDrawList& list) {
    const float screenH = static_cast<float>(engine_.screen.height);
    OutlineGuiImages(list);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(guiVertices_.size() * sizeof(ImDrawVert)),
                 guiVertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(guiIndices_.size() * sizeof(ImDrawIdx)),
                 guiIndices_.data(), GL_STREAM_DRAW);
    for (int n = 0; n < list.CmdBuffer.Size; ++n) {
        const ImDrawCmd& cmd = list.CmdBuffer[n];
        const auto [first, count] = guiRuns_[static_cast<std::size_t>(n)];
        if (cmd.UserCallback || count == 0) continue;
        ImVec4 clip = cmd.ClipRect;
        if (clip.z <= clip.x || clip.w <= clip.y) continue;
        // GL's scissor counts from the bottom.
        glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(screenH - clip.w),
                  static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
        auto* image = static_cast<const Image*>(cmd.TextureId);
        ScreenImage drawn{guiFont_, screenSampler_};
        if (image) {
            const ImVec2 size = DrawnImageSize(list, cmd);
            drawn = ScreenImageOf(*image, size.x, size.y);
        }
        glBindTexture(GL_TEXTURE_2D, drawn.texture);
        glBindSampler(0, drawn.sampler);
        // The GUI is never told that we draw with vertex offsets, so each list's indices start
        // at its vertex 0: plain glDrawElements, which WebGL 2 has too.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count),
                       sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * sizeof(ImDrawIdx)));
        ++drawCalls_;
    }
}

void GlDevice::OutlineGuiImages(const ImDrawList& list) {
    guiVertices_.assign(list.VtxBuffer.begin(), list.VtxBuffer.end());
    guiIndices_.clear();
    guiRuns_.clear();
    const auto index = [&](unsigned at) { return list.IdxBuffer[static_cast<int>(at)]; };
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        const std::size_t first = guiIndices_.size();
        auto* image = static_cast<const Image*>(cmd.TextureId);
        for (unsigned i = 0; i < cmd.ElemCount;) {
            // A whole image as one quad, corners a b c d clockwise from its top-left, drawn as
            // triangles a b c and a c d (as the GUI lays an image out).
            const unsigned at = cmd.IdxOffset + i;
            if (image && cmd.ElemCount - i >= 6 && index(at + 3) == index(at) &&
                index(at + 4) == index(at + 2) &&
                AddOutlinedImage(list, cmd, *image,
                                 {index(at), index(at + 1), index(at + 2), index(at + 5)})) {
                i += 6;
                continue;
            }
            guiIndices_.push_back(index(at));
            ++i;
        }
        guiRuns_.emplace_back(first, guiIndices_.size() - first);
    }
}

bool GlDevice::AddOutlinedImage(const ImDrawList& list, const ImDrawCmd& cmd, const Image& image,
                                std::array<ImDrawIdx, 4> corners) {
    const ImDrawVert &a = list.VtxBuffer[corners[0]], &b = list.VtxBuffer[corners[1]],
                     &c = list.VtxBuffer[corners[2]], &d = list.VtxBuffer[corners[3]];
    const auto at = [](const ImDrawVert& v, float u, float w) {
        return v.uv.x == u && v.uv.y == w;
    };
    if (!at(a, 0, 0) || !at(b, 1, 0) || !at(c, 1, 1) || !at(d, 0, 1) || a.col != c.col)
        return false;
    const ImVec2 size = DrawnImageSize(list, cmd);
    const auto* outline = OutlineOf(image, size.x, size.y, ScreenImageOf(image, size.x, size.y));
    if (!outline || guiVertices_.size() + outline->size() > std::numeric_limits<ImDrawIdx>::max())
        return false;
    // The quad is a parallelogram: the image's top-left corner and its two sides place it.
    OutlineVertices(*outline, image, a.pos, {b.pos.x - a.pos.x, b.pos.y - a.pos.y},
                    {d.pos.x - a.pos.x, d.pos.y - a.pos.y}, a.col);
    const auto base = static_cast<ImDrawIdx>(guiVertices_.size());
    guiVertices_.insert(guiVertices_.end(), outlineVertices_.begin(), outlineVertices_.end());
    for (std::size_t i = 1; i + 1 < outlineVertices_.size(); ++i)
        for (std::size_t k : {std::size_t(0), i, i + 1})
            guiIndices_.push_back(static_cast<ImDrawIdx>(base + k));
    return true;
}

void GlDevice::ReadScreen(int x, int y, int w, int h, std::uint8_t* rgb) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_ && screen_ ? screen_->fbo : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
    // WebGL 2 reads back RGBA bytes only.
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (std::size_t i = 0; i < rgba.size() / 4; ++i) std::copy_n(&rgba[i * 4], 3, rgb + i * 3);
#else
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
#endif
}

}  // namespace platform
