/*
 * Starts building a GLSL program in the constructor and leaves the outcome unread until Settled()
 * is first called, through valid(), id() or a uniform lookup. Nonzero shader ids mean the outcome
 * is still unread; Settled() clears them, so later calls just return id_. Uniform locations are
 * looked up lazily too and cached by name. A GlProgram owns its GL objects, and moving hands them
 * over.
 */
#include "platform/render/gl/gl_program.h"

#include <utility>

#include <SDL2/SDL_video.h>

#include "platform/base/log.h"

namespace platform {

namespace {

// GLSL wants #version ahead of all other code, so this text goes before the shader source. Keyword
// FOG adds the line "#define FOG 1".
std::string Preamble(const std::vector<std::string>& keywords) {
#ifdef __EMSCRIPTEN__
    // The same sources as GLSL ES 3.00, which has no default precision for fragment floats.
    std::string text = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    std::string text = "#version 330 core\n";
#endif
    for (auto& k : keywords) text += "#define " + k + " 1\n";
    return text;
}

// GL's message for a shader that did not compile, or for a program that did not link.
template <typename Get, typename Info>
bool Failed(GLuint id, GLenum status, Get get, Info info, const std::string& what, Log& log) {
    GLint ok = 0;
    get(id, status, &ok);
    if (ok) return false;
    // The zeroed array and the size one short of it keep the message terminated even if GL writes
    // nothing.
    char message[2048] = {};
    info(id, sizeof message - 1, nullptr, message);
    log.Error(what + message);
    return true;
}

GLuint Compile(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

GlProgram::GlProgram(const std::string& vertex, const std::string& fragment,
                     const std::vector<std::string>& keywords, Log& log)
    : log_(&log) {
    std::string head = Preamble(keywords);
    vertex_ = Compile(GL_VERTEX_SHADER, head + vertex);
    fragment_ = Compile(GL_FRAGMENT_SHADER, head + fragment);
    id_ = glCreateProgram();
    glAttachShader(id_, vertex_);
    glAttachShader(id_, fragment_);
    // No status is read here, since asking would make the driver finish compiling first.
    glLinkProgram(id_);
}

GLuint GlProgram::Settled() {
    if (!vertex_) return id_;
    GLint linked = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &linked);
    if (!linked) {
        // The && stops at the first shader that failed, so one broken shader logs one message; the
        // link message is logged only if both compiled.
        const bool compiled =
            !Failed(vertex_, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                    "Vertex shader failed to compile: ", *log_) &&
            !Failed(fragment_, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                    "Fragment shader failed to compile: ", *log_);
        if (compiled)
            Failed(id_, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog,
                   "Shader program failed to link: ", *log_);
        glDeleteProgram(id_);
        id_ = 0;
    }
    // The shaders were needed only for their messages. GL keeps a deleted shader alive while it is
    // attached to a program, so a linked program is unaffected.
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    vertex_ = fragment_ = 0;
    return id_;
}

// Leaves the ids as they are, so a caller must overwrite them or be the destructor.
void GlProgram::Release() {
    if (!GlContextCurrent()) return;
    if (id_) glDeleteProgram(id_);
    if (vertex_) glDeleteShader(vertex_);
    if (fragment_) glDeleteShader(fragment_);
}

bool GlContextCurrent() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

GlProgram::~GlProgram() {
    Release();
}

// The ids become 0 so that the destructor of `other` deletes nothing. A moved-from optional would
// still hold a value, hence the exchange with nullopt.
GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      vertex_(std::exchange(other.vertex_, 0)),
      fragment_(std::exchange(other.fragment_, 0)),
      log_(other.log_),
      uniforms_(std::move(other.uniforms_)),
      meshUniforms_(std::exchange(other.meshUniforms_, std::nullopt)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        // Frees the objects held so far before their ids are overwritten.
        Release();
        id_ = std::exchange(other.id_, 0);
        vertex_ = std::exchange(other.vertex_, 0);
        fragment_ = std::exchange(other.fragment_, 0);
        log_ = other.log_;
        uniforms_ = std::move(other.uniforms_);
        meshUniforms_ = std::exchange(other.meshUniforms_, std::nullopt);
    }
    return *this;
}

GLint GlProgram::Uniform(std::string_view name) {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) {
        std::string key(name);
        const GLint at = glGetUniformLocation(id(), key.c_str());
        // A location of -1 is cached as well, so a missing uniform is asked for once.
        it = uniforms_.emplace(std::move(key), at).first;
    }
    return it->second;
}

const GlProgram::MeshUniforms& GlProgram::meshUniforms() {
    // The values fill MeshUniforms by position, so their order must match its fields.
    if (!meshUniforms_)
        meshUniforms_ = MeshUniforms{
            Uniform("uModel"),          Uniform("uViewProjection"), Uniform("uNormalMatrix"),
            Uniform("uLightDirection"), Uniform("uLightColor"),     Uniform("uAmbient"),
            Uniform("_Color"),          Uniform("_MainTex_ST"),     Uniform("_MainTex")};
    return *meshUniforms_;
}

}  // namespace platform
