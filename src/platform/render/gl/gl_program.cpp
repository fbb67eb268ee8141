#include "platform/render/gl/gl_program.h"

#include <utility>

#include <SDL2/SDL_video.h>

#include "platform/base/log.h"

namespace platform {

namespace {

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

// Whether a shader compiled or a program linked; if not, logs GL's message after `what`.
bool Succeeded(GLuint id, GLenum status, void (*get)(GLuint, GLenum, GLint*),
               void (*info)(GLuint, GLsizei, GLsizei*, GLchar*), const std::string& what,
               Log& log) {
    GLint ok = 0;
    get(id, status, &ok);
    if (ok) return true;
    char message[2048] = {};
    info(id, sizeof message - 1, nullptr, message);
    log.Error(what + message);
    return false;
}

GLuint Compile(GLenum kind, const std::string& source, Log& log) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    std::string what = kind == GL_VERTEX_SHADER ? "Vertex" : "Fragment";
    if (Succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                  what + " shader failed to compile: ", log))
        return shader;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::GlProgram(const std::string& vertex, const std::string& fragment,
                     const std::vector<std::string>& keywords, Log& log) {
    std::string head = Preamble(keywords);
    GLuint vs = Compile(GL_VERTEX_SHADER, head + vertex, log);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, head + fragment, log);
    if (vs && fs) {
        id_ = glCreateProgram();
        glAttachShader(id_, vs);
        glAttachShader(id_, fs);
        glLinkProgram(id_);
        if (!Succeeded(id_, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog,
                       "Shader program failed to link: ", log)) {
            glDeleteProgram(id_);
            id_ = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
}

bool GlContextCurrent() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

GlProgram::~GlProgram() {
    if (id_ && GlContextCurrent()) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      uniforms_(std::move(other.uniforms_)),
      meshUniforms_(std::exchange(other.meshUniforms_, std::nullopt)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
        uniforms_ = std::move(other.uniforms_);
        meshUniforms_ = std::exchange(other.meshUniforms_, std::nullopt);
    }
    return *this;
}

GLint GlProgram::Uniform(std::string_view name) {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) {
        std::string key(name);
        const GLint at = glGetUniformLocation(id_, key.c_str());
        it = uniforms_.emplace(std::move(key), at).first;
    }
    return it->second;
}

const GlProgram::MeshUniforms& GlProgram::meshUniforms() {
    if (!meshUniforms_)
        meshUniforms_ = MeshUniforms{
            Uniform("uModel"),          Uniform("uViewProjection"), Uniform("uNormalMatrix"),
            Uniform("uLightDirection"), Uniform("uLightColor"),     Uniform("uAmbient"),
            Uniform("_Color"),          Uniform("_MainTex_ST"),     Uniform("_MainTex")};
    return *meshUniforms_;
}

}  // namespace platform
