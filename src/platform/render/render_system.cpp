/*
 * Gathers the cameras and renderers of the active scene into a RenderFrame and hands it to the
 * backend. Component pointers are listed once per change of the scene, while their enabled state
 * is asked again for every frame. CamerasByDepth refreshes that list, so Render calls it before it
 * reads the renderers. The free functions at the end reach the shader globals and quality level
 * through the current engine's render service.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/field_codec.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {
// Asked at each use because the list outlives a frame: a component may be switched off while it is
// still listed.
bool Drawn(const Component& c) {
    return c.isActiveAndEnabled() && !c.gameObject().destroyed();
}
}  // namespace

// Defined here, where RenderTexture is complete: destroying a unique_ptr to it needs the full
// type, and the header just declares the name.
NullBackend::NullBackend() = default;
NullBackend::~NullBackend() = default;

void NullBackend::Draw(const RenderFrame& frame) {
    ++framesDrawn;
    lastCameras.clear();
    // Paths are stored as strings, so the record stays readable after the cameras are gone.
    for (const Camera* c : frame.cameras) lastCameras.push_back(c->gameObject().Path());
    lastRendererCount = frame.renderers.size();
    // Both images are made together, so checking the first one is enough; they are kept until the
    // frame's size changes.
    if (!source_ || source_->width() != frame.width || source_->height() != frame.height) {
        source_ = std::make_unique<RenderTexture>(frame.width, frame.height, 24);
        destination_ = std::make_unique<RenderTexture>(frame.width, frame.height, 0);
    }
    // Nothing is drawn, but the effects still see their camera's image, as they would on screen.
    for (const Camera* c : frame.cameras)
        RunImageEffects(*c, *source_, *destination_, temporaries_);
}

// Chains the effects so that each reads what the one before wrote and the last writes
// `destination`. Three effects run source, temporaries[0], temporaries[1], destination; a single
// effect needs no temporary.
bool RunImageEffects(const Camera& camera, RenderTexture& source, RenderTexture& destination,
                     std::vector<std::unique_ptr<RenderTexture>>& temporaries) {
    // Collected before the first one runs, because the loop must know which effect is last.
    std::vector<ImageEffect*> effects;
    for (auto& c : camera.gameObject().components())
        if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && e->isActiveAndEnabled())
            effects.push_back(e);
    if (effects.empty()) return false;
    RenderTexture* in = &source;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        RenderTexture* out = &destination;
        if (i + 1 < effects.size()) {
            // Growing the vector moves the pointers and not the textures, so `in`, which may point
            // at an earlier temporary, stays valid.
            if (temporaries.size() <= i) temporaries.resize(i + 1);
            auto& t = temporaries[i];
            // The caller keeps the temporaries between calls; one is made again when it is absent
            // or differs in size from the source.
            if (!t || t->width() != source.width() || t->height() != source.height())
                t = std::make_unique<RenderTexture>(source.width(), source.height(), 0);
            out = t.get();
        }
        effects[i]->OnRenderImage(*in, *out);
        in = out;
    }
    return true;
}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}

void RenderSystem::Render() {
    Engine& engine = Engine::Current();
    RenderFrame frame;
    // The frame points at the live globals and does not copy them.
    frame.globals = &globals;
    frame.qualityLevel = qualityLevel;
    frame.width = engine.screen.width;
    frame.height = engine.screen.height;
    // Must come before the loop below, since it brings `listed_` up to date with the scene.
    frame.cameras = CamerasByDepth();
    // Without an active scene the list is not refreshed and may still hold an earlier scene's
    // components, so it must not be read.
    if (engine.activeScene()) {
        for (auto [r, filter] : listed_.renderers)
            if (Drawn(*r) && filter && filter->sharedMesh) frame.renderers.push_back(r);
    }
    backend_->Draw(frame);
}

std::vector<const Camera*> RenderSystem::CamerasByDepth() {
    std::vector<const Camera*> cameras;
    Scene* scene = Engine::Current().activeScene();
    if (!scene) return cameras;
    if (listed_.changes != scene->changes()) List(*scene);
    for (Camera* c : listed_.cameras)
        if (Drawn(*c)) cameras.push_back(c);
    // Stable, so equal depths keep scene order: A, B, C with depths 1, 0, 1 are drawn as B, A, C.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

// Stores the scene's change count with the list, which lets CamerasByDepth skip this walk while
// the count stays the same. Filters are looked up here once, and one that is absent is kept as
// null for Render to pass over.
void RenderSystem::List(Scene& scene) {
    listed_.changes = scene.changes();
    listed_.cameras.clear();
    listed_.renderers.clear();
    for (Component* c : scene.ComponentsInOrder()) {
        if (auto* cam = dynamic_cast<Camera*>(c))
            listed_.cameras.push_back(cam);
        else if (auto* r = dynamic_cast<MeshRenderer*>(c))
            listed_.renderers.emplace_back(r, r->GetComponent<MeshFilter>());
    }
}

void RenderSystem::DumpState(nlohmann::json& state) const {
    nlohmann::json render = {{"backend", backend_->name()},
                             {"qualityLevel", qualityLevel},
                             {"globals", WriteShaderValues(globals)}};
    // The counters belong to the null backend; with another one these keys are left out.
    if (auto* null = dynamic_cast<const NullBackend*>(backend_.get())) {
        render["framesDrawn"] = null->framesDrawn;
        render["cameras"] = null->lastCameras;
        render["renderers"] = null->lastRendererCount;
        render["blits"] = null->blits;
    }
    state["render"] = std::move(render);
}

// Looks the service up on every call, so the functions below follow whichever engine is current.
RenderSystem& Rendering() {
    auto* r = Engine::Current().services.Get<RenderSystem>();
    if (!r) throw std::logic_error("the engine runs without a render service");
    return *r;
}

namespace Shader {
void SetGlobalFloat(std::string_view name, float value) {
    Rendering().globals.SetFloat(name, value);
}
float GetGlobalFloat(std::string_view name) {
    return Rendering().globals.GetFloat(name);
}
void SetGlobalVector(std::string_view name, Vector4 value) {
    Rendering().globals.SetVector(name, value);
}
Vector4 GetGlobalVector(std::string_view name) {
    return Rendering().globals.GetVector(name);
}
void EnableKeyword(std::string_view keyword) {
    Rendering().globals.EnableKeyword(keyword);
}
void DisableKeyword(std::string_view keyword) {
    Rendering().globals.DisableKeyword(keyword);
}
bool IsKeywordEnabled(std::string_view keyword) {
    return Rendering().globals.IsKeywordEnabled(keyword);
}
}  // namespace Shader

namespace QualitySettings {
int GetQualityLevel() {
    return Rendering().qualityLevel;
}
void SetQualityLevel(int level) {
    RenderSystem& r = Rendering();
    // With the six default names, 9 becomes 5 and -1 becomes 0.
    r.qualityLevel = Mathf::Clamp(level, 0, static_cast<int>(r.qualityNames.size()) - 1);
}
const std::vector<std::string>& names() {
    return Rendering().qualityNames;
}
}  // namespace QualitySettings

}  // namespace platform
