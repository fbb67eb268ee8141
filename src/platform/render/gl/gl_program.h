#pragma once
// GLSL programs for the OpenGL 3.3 core backend. Shader keywords become #define lines, so one
// source gives a variant per keyword set.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/gl/gl_api.h"

namespace platform {

class Log;

// Whether a GL context is current. GL objects outliving their context went with it, and must
// not be deleted again.
bool GlContextCurrent();

class GlProgram {
  public:
    GlProgram() = default;
    // Compiles and links. Whether that worked is asked of GL only when the program is first
    // wanted (valid() or id()), so that the driver compiles while the game goes on, and a
    // program that a screen never draws with is never waited for; on failure that first call
    // logs the compiler's message and the program stays invalid.
    GlProgram(const std::string& vertex, const std::string& fragment,
              const std::vector<std::string>& keywords, Log& log);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() { return Settled() != 0; }
    GLuint id() { return Settled(); }
    // -1 when the program has no such uniform (it may have been optimised away).
    GLint Uniform(std::string_view name);

    // The uniforms that every mesh draw sets, found once rather than by name each draw.
    struct MeshUniforms {
        GLint model, viewProjection, normalMatrix, lightDirection, lightColor, ambient, color,
            mainTextureScaleOffset, mainTexture;
    };
    const MeshUniforms& meshUniforms();

  private:
    // The program once GL has told whether it linked (0 if not).
    GLuint Settled();
    void Release();

    GLuint id_ = 0;
    // The shaders until then, for their messages; and the log to write them to.
    GLuint vertex_ = 0, fragment_ = 0;
    Log* log_ = nullptr;
    std::map<std::string, GLint, std::less<>> uniforms_;
    std::optional<MeshUniforms> meshUniforms_;
};

}  // namespace platform
