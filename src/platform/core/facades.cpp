/*
 * Gives components free functions that forward to the newest living engine. The engine is looked
 * up again on use rather than cached, so the same calls reach another engine once the current one
 * changes, and they throw std::logic_error when none is alive. State stays in the engine: setters
 * write to it, and getters that return references point into it. The Settings functions also check
 * the JSON they read and log what is wrong with it.
 */
#include "platform/core/facades.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"

namespace platform {

namespace Time {
namespace {
TimeState& T() {
    return Engine::Current().timeState;
}
}  // namespace
// Engine::FixedSteps sets inFixedStep around its callbacks, so the same movement code gets the
// right step from FixedUpdate as from Update.
float deltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
// Narrowing costs precision as the clock grows: past 131072 seconds (about 36 hours) neighbouring
// floats are 1/64 s apart. timeAsDouble keeps the finer value.
float time() {
    return static_cast<float>(T().time);
}
double timeAsDouble() {
    return T().time;
}
float unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float fixedDeltaTime() {
    return T().fixedDeltaTime;
}
float timeScale() {
    return T().timeScale;
}
// BeginFrame has already worked out this frame's deltaTime, so a new scale is first felt in the
// next frame. Negative scales become 0.
void SetTimeScale(float scale) {
    // NaN counts as 0: the game stands still rather than running on a scale it cannot keep.
    T().timeScale = std::clamp(std::isnan(scale) ? 0.0f : scale, 0.0f, float(kLargestTimeScale));
}
std::int64_t frameCount() {
    return T().frameCount;
}
int targetFrameRate() {
    return T().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    T().targetFrameRate = fps;
}
}  // namespace Time

namespace Input {
namespace {
const InputState& State() {
    return Engine::Current().input;
}
bool ValidButton(int button) {
    return button >= 0 && button < 3;
}
}  // namespace

int touchCount() {
    return static_cast<int>(State().touches.size());
}
// An index outside the list, negative ones included, throws std::out_of_range. The reference
// points into the frame's input, which the engine may replace, so copy the touch to keep it.
const Touch& GetTouch(int index) {
    return State().touches.at(index);
}
const std::vector<Touch>& touches() {
    return State().touches;
}
// The range test comes first, so an unknown button reads as not pressed and never indexes the
// array.
bool GetMouseButton(int button) {
    return ValidButton(button) && State().mouseHeld[button];
}
bool GetMouseButtonDown(int button) {
    return ValidButton(button) && State().mouseDown[button];
}
Vector3 mousePosition() {
    return {State().mousePosition, 0};
}
bool GetKey(KeyCode key) {
    return State().keyHeld[static_cast<int>(key)];
}
bool GetKeyDown(KeyCode key) {
    return State().keyDown[static_cast<int>(key)];
}
// Names must match exactly; any other axis reads 0 without a log line.
float GetAxis(std::string_view axis) {
    if (axis == "Mouse X") return State().mouseDelta.x;
    if (axis == "Mouse Y") return State().mouseDelta.y;
    if (axis == "Mouse ScrollWheel") return State().scrollWheel;
    return 0;
}
const std::string& inputString() {
    return State().typedText;
}
}  // namespace Input

namespace Screen {
int width() {
    return Engine::Current().screen.width;
}
int height() {
    return Engine::Current().screen.height;
}
Rect safeArea() {
    return Engine::Current().screen.SafeArea();
}
}  // namespace Screen

namespace SceneManager {
// This only files a request: the switch happens in Engine::EndOfFrame, so activeSceneName still
// gives the old name until then. A second valid request in the same frame replaces the first.
void LoadScene(const std::string& name) {
    Engine::Current().LoadScene(name);
}
const std::string& activeSceneName() {
    // Static, so that the returned reference stays valid when no scene is open.
    static const std::string none;
    Scene* s = Engine::Current().activeScene();
    return s ? s->name() : none;
}
}  // namespace SceneManager

namespace Application {
RuntimePlatform platform() {
    return Engine::Current().application.platform;
}
void Quit() {
    Engine::Current().application.quitRequested = true;
}
void OpenURL(const std::string& url) {
    Engine& e = Engine::Current();
    // Recorded before the opener is consulted, so the address is listed even where there is none.
    e.application.openedUrls.push_back(url);
    if (e.application.urlOpener) e.application.urlOpener(url);
}
const std::filesystem::path& persistentDataPath() {
    return Engine::Current().application.dataPath;
}
}  // namespace Application

namespace PlayerPrefs {
const std::string& GetString(std::string_view key) {
    return Engine::Current().prefs->GetString(key);
}
int GetInt(std::string_view key, int defaultValue) {
    return Engine::Current().prefs->GetInt(key, defaultValue);
}
bool HasKey(std::string_view key) {
    return Engine::Current().prefs->HasKey(key);
}
void SetString(std::string_view key, std::string_view value) {
    Engine::Current().prefs->SetString(key, value);
}
void SetInt(std::string_view key, int value) {
    Engine::Current().prefs->SetInt(key, value);
}
std::uint64_t revision() {
    return Engine::Current().prefs->revision();
}
bool IsSaved(std::string_view key) {
    return Engine::Current().prefs->IsSaved(key);
}
}  // namespace PlayerPrefs

namespace Settings {
namespace {
// The pointer refers into the engine's settings. A missing or malformed group looks the same to
// callers as a missing key: null.
const nlohmann::json* Find(std::string_view key) {
    const nlohmann::json& all = Engine::Current().content.settings;
    auto group = all.find("settings");
    if (group == all.end() || !group->is_object()) return nullptr;
    auto it = group->find(key);
    return it == group->end() ? nullptr : &*it;
}
void Report(std::string_view key, const nlohmann::json* value, const char* kind) {
    Engine::Current().log.Error(
        "content/build.json: setting \"" + std::string(key) + "\" " +
        (value ? std::string("must be ") + kind : std::string("is missing")));
}
}  // namespace
// A missing key is an error here, while GetFloat quietly takes its fallback for one and reports
// only a value it cannot use.
const std::string& GetString(std::string_view key) {
    static const std::string none;
    const nlohmann::json* v = Find(key);
    if (v && v->is_string()) return v->get_ref<const std::string&>();
    Report(key, v, "a string");
    return none;
}
float GetFloat(std::string_view key, float fallback) {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (std::optional<float> f = FloatIn(*v)) return *f;
    Report(key, v, "a number within the float range");
    return fallback;
}
}  // namespace Settings

namespace Images {
// Null also when the engine has been given no resources.
const Image* Load(std::string_view name) {
    Resources* resources = Engine::Current().content.resources.get();
    return resources ? resources->LoadImage(name) : nullptr;
}
}  // namespace Images

namespace Debug {
void Log(std::string_view text) {
    Engine::Current().log.Info(text);
}
void LogWarning(std::string_view text) {
    Engine::Current().log.Warning(text);
}
void LogError(std::string_view text) {
    Engine::Current().log.Error(text);
}
}  // namespace Debug

}  // namespace platform
