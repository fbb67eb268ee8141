#pragma once
// The facades through which components reach the running engine (Engine::Current()): its time,
// input, screen, scenes, application, saved progress, build settings, images and log.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/input/input.h"

namespace platform {

struct Image;

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float time();
double timeAsDouble();
float unscaledTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
std::int64_t frameCount();
int targetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Time

namespace Input {
int touchCount();
const Touch& GetTouch(int index);
const std::vector<Touch>& touches();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
Vector3 mousePosition();
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
// "Mouse X", "Mouse Y" and "Mouse ScrollWheel"; any other name reads 0.
float GetAxis(std::string_view axis);
const std::string& inputString();
}  // namespace Input

namespace Screen {
int width();
int height();
// The part of the screen clear of notches and rounded corners, in pixels from the bottom-left.
Rect safeArea();
}  // namespace Screen

namespace SceneManager {
void LoadScene(const std::string& name);
// The active scene's name ("" before any scene is open).
const std::string& activeSceneName();
}  // namespace SceneManager

namespace Application {
RuntimePlatform platform();
void Quit();
void OpenURL(const std::string& url);
const std::filesystem::path& persistentDataPath();
}  // namespace Application

namespace PlayerPrefs {
const std::string& GetString(std::string_view key);
int GetInt(std::string_view key, int defaultValue = 0);
bool HasKey(std::string_view key);
void SetString(std::string_view key, std::string_view value);
void SetInt(std::string_view key, int value);
// Moves with every change of the saved progress: what was read stays true while it stands.
std::uint64_t revision();
// False while the last write of `key` has not reached the disk (full, read-only); it is tried
// again once a second.
bool IsSaved(std::string_view key);
}  // namespace PlayerPrefs

// The build's settings (the "settings" object of content/build.json): store identifiers, web
// addresses, time-outs. A missing or mistyped setting is logged as an error and reads empty
// (or as the fallback), so the game goes on without it.
namespace Settings {
const std::string& GetString(std::string_view key);
float GetFloat(std::string_view key, float fallback);
}  // namespace Settings

// The content's images by name (Resources::LoadImage); null when there is none.
namespace Images {
const Image* Load(std::string_view name);
}  // namespace Images

namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
}  // namespace Debug

}  // namespace platform
