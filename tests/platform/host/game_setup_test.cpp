// The engine runs on the backends its program names, and on the core's own where it names none.
#include "platform/host/game_setup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/http/http.h"
#include "platform/os/files.h"
#include "support/game_test.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// What the named backends were asked for; the factories are plain functions, as a program's are.
struct Asked {
    std::vector<bool> http;  // loopbackOnly, each time
    // Paths as the factories received them: prefs from the store factory, offered from the
    // saved-file offer.
    std::vector<fs::path> prefs, offered;
    std::vector<std::string> opened;
    int drawings = 0;
};
// The lambdas in kNamed capture nothing, so what they see has to land in a global. SetUp clears
// it, or one test's counts would show up in the next.
Asked asked;

// Adds nothing to Subsystem. Its own type is the point: services.Get<Drawing>() finds an instance
// only when the drawing factory ran and its result was registered.
class Drawing : public Subsystem {};

// Designated initializers must keep the order in which Backends declares its members, so a new
// entry can't simply go at the end.
const Backends kNamed{
    .http =
        [](bool loopbackOnly) {
            asked.http.push_back(loopbackOnly);
            return MakeHeadlessHttp(loopbackOnly);
        },
    .prefs =
        [](const fs::path& file, Log&) {
            // The path is only noted; the store handed back is a memory one, so naming a file here
            // doesn't create it.
            asked.prefs.push_back(file);
            return MakeMemoryPrefs();
        },
    .ads = MakeRecordingBackend,
    .audio = [](Mixer&, Log&) { return std::unique_ptr<AudioBackend>(); },  // no device
    .drawing = [](Engine&) -> std::unique_ptr<Subsystem> {
        // The return type is spelled out above because the body alone would deduce a pointer to
        // Drawing, not to Subsystem.
        ++asked.drawings;
        return std::make_unique<Drawing>();
    },
    .openUrl =
        [](const std::string& url) {
            asked.opened.push_back(url);
            // A default-made future has no shared state: valid() is false, and there is no result
            // to wait for.
            return std::future<int>();
        },
    .offerSavedFile = [](const fs::path& file,
                         const std::vector<std::uint8_t>&) { asked.offered.push_back(file); },
};

// Gives each test fresh options, an emptied record and a scratch directory that exists before
// anything is written into it.
class GameSetup : public testing::Test {
  protected:
    void SetUp() override {
        asked = {};
        options.contentDir = testing_support::FixturePath("content");
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The offer is set through a free function and isn't tied to one engine, so it is
        // withdrawn here; otherwise files written by later tests could still reach the recording
        // lambda.
        SetSavedFileOffer(nullptr);
        fs::remove_all(dir);
    }
    // WriteNewFile answers with an error text, empty on success. Writing is also what sets off the
    // saved-file offer the tests look at.
    void Write(const char* name) { EXPECT_EQ(WriteNewFile(dir / name, {1, 2, 3}), ""); }

    GameOptions options;
    // The process id keeps test processes running side by side out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("roadhauler-setup-" + std::to_string(::getpid()));
};

TEST_F(GameSetup, EveryNamedBackendServesTheEngine) {
    options.prefsPath = (dir / "prefs.sqlite").string();
    options.reachInternet = true;
    auto engine = CreateGameEngine(options, kNamed);
    // The braces hold one element, not a length: the factory ran once, and reachInternet = true
    // arrived as loopbackOnly = false.
    EXPECT_EQ(asked.http, std::vector<bool>{false});
    EXPECT_EQ(asked.prefs, std::vector<fs::path>{dir / "prefs.sqlite"});
    EXPECT_EQ(asked.drawings, 1);
    EXPECT_NE(engine->services.Get<Drawing>(), nullptr);
    EXPECT_STREQ(engine->services.Get<AudioService>()->backend().name(), "recording")
        << "a device that cannot be opened leaves the recording backend";
    nlohmann::json state;
    engine->services.Get<AdService>()->DumpState(state);
    EXPECT_EQ(state["ads"]["backend"], "recording");

    // The first string is no web address and starts with a dash like an option. It is held back
    // from the opener, which is why opened has one entry and openedUrls two.
    Application::OpenURL("--help");
    Application::OpenURL("https://example.com/a");
    EXPECT_EQ(asked.opened, std::vector<std::string>{"https://example.com/a"});
    EXPECT_EQ(engine->application.openedUrls.size(), 2u) << "both recorded all the same";

    Write("shot.png");
    EXPECT_EQ(asked.offered, std::vector<fs::path>{dir / "shot.png"});
}

TEST_F(GameSetup, TheCoreAloneKeepsEverythingInTheRun) {
    options.prefsPath = (dir / "prefs.sqlite").string();
    // This engine is dropped at once. It is made first so that the named backends have been in
    // use, and the checks below show that the next engine keeps none of them.
    CreateGameEngine(options, kNamed);
    auto engine = CreateGameEngine(options);
    EXPECT_TRUE(engine->log.Contains("is not opened: this build keeps progress in memory"));
    // Holds for both engines: the first got its memory store from kNamed, the second from the
    // core.
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite"));
    EXPECT_FALSE(engine->application.urlOpener);
    EXPECT_EQ(engine->services.Get<Drawing>(), nullptr);
    nlohmann::json state;
    engine->services.Get<AdService>()->DumpState(state);
    EXPECT_EQ(state["ads"]["backend"], "house");

    HttpRequest request = Http::Get("http://127.0.0.1:9/");
    // No frame is played between the call and this check, so the request must already have failed
    // when Get returns.
    EXPECT_TRUE(request.IsDone()) << "fails at once";
    EXPECT_NE(request.error().find("no network"), std::string::npos) << request.error();

    Write("shot.png");
    EXPECT_TRUE(asked.offered.empty()) << "the newest engine's program offers nothing";
}

// Only the language part counts, in either case: "TR_tr.UTF-8" gives "tr". Comparing the first two
// letters would not do, since "trv" is another language and gets "eng"; "t" is too short to match.
TEST(MenuLanguage, TurkishDevicesGetTurkishMenusAndEveryOtherEnglish) {
    const std::pair<const char*, const char*> cases[] = {
        {"tr", "tr"},     {"tr-TR", "tr"}, {"TR_tr.UTF-8", "tr"}, {"tr@latin", "tr"},
        {"en-US", "eng"}, {"de", "eng"},   {"C.UTF-8", "eng"},    {"trv", "eng"},
        {"POSIX", "eng"}, {"t", "eng"},
    };
    for (auto [device, menus] : cases) EXPECT_EQ(MenuLanguageOf(device), menus) << device;
}

// A first run stores the device's language; a language already stored stays.
std::unique_ptr<PrefsStore> carried;  // the store a second run opens

TEST_F(GameSetup, AFirstRunStoresTheDevicesLanguageOnce) {
    const Backends carrying{.prefs = [](const fs::path&, Log&) {
        // Moving from carried leaves it null, so the store is handed over once and a later call
        // gets an empty memory store.
        return carried ? std::move(carried) : MakeMemoryPrefs();
    }};
    options.prefsPath = (dir / "prefs.sqlite").string();
    options.deviceLanguage = "tr-TR";
    auto engine = CreateGameEngine(options, carrying);
    EXPECT_EQ(engine->prefs->GetString("dil"), "tr");
    engine->prefs->SetString("dil", "eng");
    // Takes the store out before the engine is replaced. The old engine is left with null prefs
    // and is destroyed only after the new one has been built.
    carried = std::move(engine->prefs);
    engine = CreateGameEngine(options, carrying);
    EXPECT_EQ(engine->prefs->GetString("dil"), "eng");

    options.deviceLanguage.clear();
    // carried is null again here, so this engine starts with an empty store and a missing "dil"
    // can't be hidden by the earlier run.
    EXPECT_FALSE(CreateGameEngine(options, carrying)->prefs->HasKey("dil"))
        << "no device language, no choice";
}

}  // namespace
