#pragma once
// Builds an engine for the game's content: the build settings (content/build.json), the
// scenes, the images and the progress store, on the backends a program names. Shared by the
// simulator, the desktop game and the browser game.
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/backends.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/http/http_backend.h"
#include "platform/os/files.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"

namespace platform {

// The backends a program runs the game on. Each backend has a name of its own (MakeCurlHttp,
// OpenSqlitePrefs, ...), and each program says in one place which it uses: its main, or the host
// it starts (DesktopGame, WebGame), fills this and hands it to CreateGameEngine. The linker picks
// nothing: a program names only backends it links, so the simulator and the tests, which name
// none, load no SDL, OpenGL, curl or SQLite. What a program leaves as it stands is the core
// alone: no network, progress kept for the run, house ads, sound on the frame's clock, nothing
// drawn, addresses only recorded, files kept where they are written.
struct Backends {
    std::shared_ptr<HttpBackend> (*http)(bool loopbackOnly) = MakeHeadlessHttp;
    std::unique_ptr<PrefsStore> (*prefs)(const std::filesystem::path& file,
                                         Log& log) = OpenHeadlessPrefs;
    AdBackendFactory ads = MakeHouseBackend;
    // Null keeps the recording backend; so does a factory that finds no device (null).
    std::unique_ptr<AudioBackend> (*audio)(Mixer& mixer, Log& log) = nullptr;
    // The service that draws each frame; it needs the render service and a current GL context.
    std::unique_ptr<Subsystem> (*drawing)(Engine& engine) = nullptr;
    // Hands on an address that Application.OpenURL records, once it is one that may be opened.
    std::future<int> (*openUrl)(const std::string& url) = nullptr;
    // Installed for the whole program by the newest engine: files are written without one.
    SavedFileOffer offerSavedFile = nullptr;
};

struct GameOptions {
    std::filesystem::path contentDir;                // empty: the installed content folder
    std::optional<std::filesystem::path> scenesDir;  // another scene folder (tests, level design)
    std::optional<std::string> prefsPath;            // ":memory:" for a store that is not kept
    int screenWidth = 1280;
    int screenHeight = 720;
    ScreenInsets screenInsets;  // the edges a notch or rounded corners take
    RuntimePlatform platform = RuntimePlatform::Android;
    bool echoLog = false;  // the log on standard error as well (a player's screen)
    // Merged over the build settings before anything reads them (a script's own settings).
    nlohmann::json settingsOverrides = nlohmann::json::object();
    // The desktop game; headless runs and tests reach this machine's addresses only.
    bool reachInternet = false;
    // The device's language, a tag ("tr-TR") or a locale ("tr_TR.UTF-8"): a first run, with no
    // menu language stored, stores the one it names. Empty: the store is left as it is.
    std::string deviceLanguage;
};

// This machine's locale for messages: LC_ALL, LC_MESSAGES or LANG, the first one set.
std::string LocaleLanguage();
// The menus' language code for a device language: "tr" for Turkish, "eng" for any other.
std::string MenuLanguageOf(std::string_view deviceLanguage);

std::filesystem::path DefaultDataDir();

// Throws std::runtime_error with a clear message when the build settings cannot be read.
std::unique_ptr<Engine> CreateGameEngine(const GameOptions& options, const Backends& backends = {});

// The first scene named in the build settings.
std::string FirstScene(const Engine& engine);

}  // namespace platform
