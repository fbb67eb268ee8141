/*
 * Assembles an engine from game options and a table of backend factories. The build settings are
 * read first and overlaid with the caller's overrides, because the scene list, the advertisement
 * settings and the first scene come out of them. Services for network, notice, ads and sound
 * follow, then the screen, the application data and the progress store, and last the services and
 * devices that draw and play. Settings that cannot be used surface as a std::runtime_error, in
 * which case no engine is returned.
 */
#include "platform/host/game_setup.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <stdexcept>

#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/gui/gui_system.h"
#include "platform/host/portrait_notice.h"
#include "platform/http/http.h"
#include "platform/os/os.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/resources/resources.h"
#include "platform/scene/loader.h"
#include "platform/screen/control_spacing.h"

namespace platform {

namespace {

// The scene library limited to the scenes that the build lists.
class BuildScenes : public SceneProvider {
  public:
    BuildScenes(std::filesystem::path folder, Resources* resources, std::set<std::string> listed)
        : library_(std::move(folder), resources), listed_(std::move(listed)) {}
    bool Has(const std::string& name) const override {
        // An empty list puts no limit on the names. Otherwise a scene must be both listed and
        // present in the library: with {"a", "b"} listed, "c" is refused even if its file exists,
        // and "b" is refused if its file does not.
        return (listed_.empty() || listed_.count(name)) && library_.Has(name);
    }
    void Build(const std::string& name, Scene& scene) override { library_.Build(name, scene); }

  private:
    SceneLibrary library_;
    std::set<std::string> listed_;
};

// Both failures, a file that does not open and one that does not parse, become a
// std::runtime_error that starts with the file's path.
nlohmann::json ReadBuildSettings(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond a double
        throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
    }
}

// Sounds placed in the world are heard from the camera that draws on top, the player's view.
AudioService::Listener TopCamera(Engine& engine) {
    return [&engine]() -> std::optional<Vector3> {
        // Looked up on each call rather than once, because the audio service receives this
        // function before the render service has been added. Until then, and while there is no
        // camera, the listener has no position.
        auto* rendering = engine.services.Get<RenderSystem>();
        const auto cameras = rendering ? rendering->CamerasByDepth() : std::vector<const Camera*>();
        if (cameras.empty()) return std::nullopt;
        return cameras.back()->transform().position();
    };
}

// The scenes that content/build.json lists; when it lists none, every scene is playable.
std::set<std::string> ListedScenes(const nlohmann::json& settings,
                                   const std::filesystem::path& file) {
    std::set<std::string> listed;
    auto s = settings.find("scenes");
    // A missing key gives the empty set, which BuildScenes takes as no restriction.
    if (s == settings.end()) return listed;
    if (!s->is_array()) throw std::runtime_error(file.string() + ": \"scenes\" must be an array");
    for (auto& name : *s) {
        if (!name.is_string())
            throw std::runtime_error(file.string() + ": \"scenes\" must list names");
        listed.insert(name.get<std::string>());
    }
    return listed;
}

void OpenAddresses(Engine& engine, std::future<int> (*open)(const std::string&)) {
    // The opener refers to the engine's own log, so it must not be copied to anything that
    // outlives the engine.
    engine.application.urlOpener = [&log = engine.log, open](const std::string& url) {
        if (os::IsOpenableUrl(url))
            open(url);
        else
            log.Warning("Not an address to open: '" + url + "'");
    };
}

void LoadContent(Engine& engine, const GameOptions& options, const std::filesystem::path& content,
                 const std::filesystem::path& buildFile) {
    engine.content.settings = ReadBuildSettings(buildFile);
    // A JSON merge patch goes key by key into nested objects and removes a key whose override is
    // null. It touches the "settings" member alone, so "scenes" and "firstScene" keep the values
    // from the file.
    engine.content.settings["settings"].merge_patch(options.settingsOverrides);
    std::set<std::string> listed;
    // Another scene folder is not bound to the build's list: the set stays empty and every scene
    // in that folder is available.
    if (!options.scenesDir) listed = ListedScenes(engine.content.settings, buildFile);
    // Created before the scenes, which are handed a plain pointer to it.
    engine.content.resources = std::make_unique<Resources>(content / "images", engine.log);
    engine.content.scenes =
        std::make_unique<BuildScenes>(options.scenesDir.value_or(content / "scenes"),
                                      engine.content.resources.get(), std::move(listed));
}

void AddGameServices(Engine& engine, const GameOptions& options, const Backends& backends,
                     const std::filesystem::path& content, const std::filesystem::path& buildFile) {
    const bool loopbackOnly = !options.reachInternet;
    engine.services.Add(ServiceSlot::Http,
                        std::make_unique<HttpService>(backends.http(loopbackOnly), loopbackOnly));
    engine.services.Add(ServiceSlot::PortraitNotice, std::make_unique<PortraitNotice>(engine));
    // Errors in the advertisement settings come without a file name, so they are thrown again with
    // the build file's path in front.
    try {
        // value() returns a new object, and binding it to this reference keeps it alive to the end
        // of the block.
        const nlohmann::json& settings =
            engine.content.settings.value("settings", nlohmann::json::object());
        AdSettings ads = AdSettings::FromJson(settings.value("ads", nlohmann::json()));
        engine.services.Add(ServiceSlot::Ads,
                            std::make_unique<AdService>(engine, std::move(ads), backends.ads));
    } catch (const std::exception& e) {
        throw std::runtime_error(buildFile.string() + ": " + e.what());
    }
    engine.services.Add(ServiceSlot::Audio, std::make_unique<AudioService>(
                                                engine, content / "sounds", TopCamera(engine)));
}

// The devices come after the services they serve: the drawing becomes the render service's
// backend, the sound device plays the audio service's mixer.
void AddDevices(Engine& engine, const Backends& backends) {
    // Before anything is drawn, the touch controls are moved clear of each other and of the
    // banners shown over the game.
    engine.services.Add(ServiceSlot::Render, std::make_unique<ControlSpacing>(engine, [&engine] {
                            // Runs when the spacing asks, so it reports the banners of that
                            // moment; without an ad service the list is empty.
                            std::vector<Rect> banners;
                            if (auto* ads = engine.services.Get<AdService>())
                                for (const AdOverlayItem& item : ads->overlay())
                                    if (item.what == "banner") banners.push_back(item.rect);
                            return banners;
                        }));
    engine.services.Add(ServiceSlot::Render, std::make_unique<RenderSystem>());
    if (backends.drawing) engine.services.Add(ServiceSlot::Drawing, backends.drawing(engine));
    // A browser may keep the sound silent until the player first touches the page.
    if (auto* audio = engine.services.Get<AudioService>(); audio && backends.audio)
        audio->SetBackend(backends.audio(audio->mixer(), engine.log));
}

}  // namespace

// A variable that is set but empty counts as not set. With XDG_DATA_HOME empty and HOME=/home/u,
// the folder lies under /home/u/.local/share; with neither, under the system's temporary folder.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "roadhauler";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/roadhauler";
    return std::filesystem::temp_directory_path() / "roadhauler";
}

// The order of the steps matters: LoadContent must precede AddGameServices, which reads the merged
// settings, and AddDevices comes last because it looks up the audio service added earlier. An
// exception on the way destroys the partly built engine through its unique_ptr.
std::unique_ptr<Engine> CreateGameEngine(const GameOptions& options, const Backends& backends) {
    std::filesystem::path content =
        options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    auto engine = std::make_unique<Engine>();
    engine->log.SetEcho(options.echoLog);
    std::filesystem::path buildFile = content / "build.json";
    LoadContent(*engine, options, content, buildFile);
    AddGameServices(*engine, options, backends, content, buildFile);

    engine->screen.width = options.screenWidth;
    engine->screen.height = options.screenHeight;
    engine->screen.insets = options.screenInsets;
    engine->application.platform = options.platform;
    engine->application.dataPath = DefaultDataDir();
    if (backends.openUrl) OpenAddresses(*engine, backends.openUrl);
    SetSavedFileOffer(backends.offerSavedFile);
    engine->services.Add(ServiceSlot::Physics, std::make_unique<PhysicsWorld>());
    engine->services.Add(ServiceSlot::Gui, std::make_unique<GuiSystem>(*engine, Sound::Tap));
    // For ":memory:" the engine keeps whatever store it was constructed with, and the prefs
    // backend is not called.
    if (!options.prefsPath || *options.prefsPath != ":memory:") {
        std::filesystem::path prefs =
            options.prefsPath ? std::filesystem::path(*options.prefsPath) : DefaultPrefsPath();
        engine->prefs = backends.prefs(prefs, engine->log);
    }
    // Every screen of a first run then speaks one language, the device's.
    if (engine->prefs && !options.deviceLanguage.empty() && !engine->prefs->HasKey("dil"))
        engine->prefs->SetString("dil", MenuLanguageOf(options.deviceLanguage));
    AddDevices(*engine, backends);
    return engine;
}

// A variable that is empty is passed over like one that is not set. The result is the raw locale,
// such as "tr_TR.UTF-8", which MenuLanguageOf can read.
std::string LocaleLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "";
}

// Compares the two-letter code without regard to case and requires it to end there: "tr", "TR-tr"
// and "tr_TR.UTF-8" give "tr", while "trv" has a letter in third place and gives "eng". The casts
// to unsigned char are needed because std::tolower is undefined for negative values.
std::string MenuLanguageOf(std::string_view deviceLanguage) {
    const bool turkish =
        deviceLanguage.size() >= 2 &&
        std::tolower(static_cast<unsigned char>(deviceLanguage[0])) == 't' &&
        std::tolower(static_cast<unsigned char>(deviceLanguage[1])) == 'r' &&
        (deviceLanguage.size() == 2 ||
         std::string_view("-_.@").find(deviceLanguage[2]) != std::string_view::npos);
    return turkish ? "tr" : "eng";
}

// There is no fallback to another scene: a missing or non-string entry throws.
std::string FirstScene(const Engine& engine) {
    auto first = engine.content.settings.find("firstScene");
    if (first == engine.content.settings.end() || !first->is_string())
        throw std::runtime_error("content/build.json: \"firstScene\" must name a scene");
    return first->get<std::string>();
}

}  // namespace platform
