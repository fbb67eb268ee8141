// The advertising service: its settings, the house backend's loads, overlay and input, and the
// simulator's load step.
#include "platform/ads/ads.h"

#include <gtest/gtest.h>

#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/http/http_scripted.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "support/game_test.h"

#include <fstream>
#include <iterator>

namespace {

using namespace platform;
using nlohmann::json;

// Each text is valid JSON that FromJson must refuse with a std::runtime_error. Only a part of the
// message is compared, the part that tells which setting is at fault.
TEST(AdSettingsTest, BadValuesAreRefusedByName) {
    // The second device id has the right length of 32 but ends in G, so the digits are checked as
    // well as the length. The delay of 1e39 is a valid double but lies beyond the largest float,
    // about 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1])", "settings.ads must be an object"},
        {R"({"bannerUnitId": 5})", "settings.ads.bannerUnitId"},
        {R"({"testDeviceId": "1234"})", "settings.ads.testDeviceId must be 32 hexadecimal digits"},
        {R"({"testDeviceId": "0123456789ABCDEF0123456789ABCDEG"})", "settings.ads.testDeviceId"},
        {R"({"house": {"loadSeconds": -1}})", "settings.ads.house.loadSeconds"},
        {R"({"house": {"loadSeconds": 1e39}})", "settings.ads.house.loadSeconds"},
        {R"({"house": {"clickUrl": false}})", "settings.ads.clickUrl"},
    };
    for (auto [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            AdSettings::FromJson(json::parse(text));
            // Reached only if FromJson did not throw. It marks the test as failed and lets the
            // loop go on, so one run reports every bad case.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(AdSettings::FromJson(nullptr).interstitialUnitId, "") << "no ads settings: none";
}

// Both the scheme and the characters count. Market, http and https addresses pass, with ?, = and &
// in them; a space, a backtick, a pipe or a line break spoils an address whose scheme is allowed.
TEST(OpenableLinkTest, OnlyWellFormedStoreAndWebAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"market://details?id=com.x", true},
        {"https://x.test/a?b=c&d=e", true},
        {"http://x.test/", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://x.test/a b", false},
        {"https://x.test/`id`", false},
        {"https://x.test/a|b", false},
        {"https://x.test/\n", false},
        {"$(reboot)", false},
        {"--help", false},
    };
    for (auto [url, ok] : cases) EXPECT_EQ(IsOpenableLink(url), ok) << url;
}

// Runs the ads_menu scene with the default backend, the house one. SetUp builds a complete new
// simulator, so the tests with a table of cases call it again for each case to get an empty log
// and unchanged settings.
class HouseAdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::ResetSharedValues();
        GameOptions options;
        options.contentDir = testing_support::FixturePath("content");
        options.prefsPath = ":memory:";
        sim_ = std::make_unique<Simulator>(CreateGameEngine(options));  // house ads
        sim_->Open("ads_menu");
    }
    AdService& Ads() { return *sim_->engine().services.Get<AdService>(); }
    // Plays exactly the half second that a load takes with this content, so the ad comes back
    // ready to show. It does not check that itself; a caller that changes the settings must do so
    // before the call.
    std::shared_ptr<InterstitialAd> LoadedInterstitial() {
        auto ad = Ads().CreateInterstitial("unit");
        ad->LoadAd({});
        sim_->Play({{"seconds", 0.5}});
        return ad;
    }
    void Tap(float x, float y) { sim_->Play({{"tap", {{"x", x}, {"y", y}}}}); }
    std::unique_ptr<Simulator> sim_;
};

TEST_F(HouseAdsTest, LoadSettlesAfterItsDelayWithTheContentCreative) {
    auto ad = Ads().CreateInterstitial("unit");
    ad->LoadAd({});
    // The two steps add up to the delay of 0.5 s: at 0.45 s the ad must still be loading, and the
    // last 0.05 s settles it.
    sim_->Play({{"seconds", 0.45}});
    EXPECT_EQ(ad->loadState(), AdLoadState::Loading);
    EXPECT_FALSE(ad->IsLoaded());
    sim_->Play({{"seconds", 0.05}});
    EXPECT_TRUE(ad->IsLoaded());
    ASSERT_NE(ad->creative().image, nullptr);
    EXPECT_EQ(ad->creative().image->name, "Stars_3");
    EXPECT_EQ(ad->creative().clickUrl, "https://example.com/promoted");
}

TEST_F(HouseAdsTest, FailedLoadStaysUnloadedAndIsLogged) {
    struct Case {
        const char* unit;
        const char* image;
        const char* message;
    };
    // Each case breaks one thing. The last one keeps a good image and leaves out the unit id, so
    // the message can only come from the id.
    const Case cases[] = {{"unit", "NoSuchImage", "no house creative image 'NoSuchImage'"},
                          {"unit", "", "no house creative is set"},
                          {"", "Stars_3", "no ad unit id is set"}};
    for (const Case& c : cases) {
        // A new simulator for each case, because Contains searches the whole log and the "not
        // shown" line of an earlier case would satisfy a later one.
        SetUp();
        Ads().settings().houseInterstitialImage = c.image;
        auto ad = Ads().CreateInterstitial(c.unit);
        ad->LoadAd({});
        sim_->Play({{"seconds", 1}});
        EXPECT_EQ(ad->loadState(), AdLoadState::Failed);
        EXPECT_TRUE(sim_->engine().log.Contains(c.message)) << c.message;
        // Showing an ad that failed to load does no harm: it leaves a line in the log, and shown()
        // stays false.
        ad->Show();
        EXPECT_FALSE(ad->shown());
        EXPECT_TRUE(sim_->engine().log.Contains("is not loaded; not shown"));
    }
}

TEST_F(HouseAdsTest, ShownInterstitialTakesTheInputUntilClosed) {
    auto ad = LoadedInterstitial();
    ad->Show();
    sim_->RunFrames(1);
    // The order of the entries matters here, since the creative is fetched by its index 2 below.
    ASSERT_EQ(Ads().overlay().size(), 4u) << "banner, backdrop, creative, close";
    // The 192 x 64 creative fills the width, centred.
    Rect creative = Ads().overlay()[2].rect;
    // At full width the height is 1280 * 64 / 192 = 426.67, and centring leaves (720 - 426.67) / 2
    // = 146.67 above and below.
    EXPECT_NEAR(creative.y, 146.67, 0.01);
    EXPECT_NEAR(creative.height, 426.67, 0.01);

    Tap(150, 150);  // the promotion tile lies under the creative
    // The list holds the ad's address alone. Had the tap also reached the tile beneath, the tile's
    // market address would be in it too.
    EXPECT_EQ(sim_->engine().application.openedUrls,
              std::vector<std::string>{"https://example.com/promoted"});
    // At y 50 the tap misses the creative, which begins at 146.67. The backdrop swallows it, so
    // neither the ad nor the menu reacts.
    Tap(150, 50);  // under the creative, on the backdrop: nothing
    EXPECT_EQ(sim_->engine().application.openedUrls.size(), 1u);
    EXPECT_FALSE(ad->IsLoaded()) << "a shown interstitial is spent";

    // The key is held for one whole frame before it is released, so that a frame sees it go down
    // and the interstitial closes.
    sim_->Play({{"key", {{"name", "Escape"}, {"down", true}}}});
    sim_->RunFrames(1);
    sim_->Play({{"key", {{"name", "Escape"}, {"down", false}}}});
    EXPECT_TRUE(
        sim_->engine().log.Contains("interstitial " + std::to_string(ad->id()) + " closed"));
    // The same point as the first tap. With the interstitial gone it reaches the promotion tile,
    // which proves that the input is given back to the game.
    Tap(150, 150);
    EXPECT_EQ(sim_->engine().application.openedUrls.back(),
              "market://details?id=com.example.promoted");
}

TEST_F(HouseAdsTest, ClickThroughThatIsNotAnAddressOpensNothing) {
    // Set before the ad is loaded, so that the load already finds this address. The tap at the
    // middle of the screen then hits the creative, and the address is refused at the click, with a
    // line in the log.
    Ads().settings().houseClickUrl = "file:///etc/passwd";
    auto ad = LoadedInterstitial();
    ad->Show();
    Tap(640, 360);
    EXPECT_TRUE(sim_->engine().application.openedUrls.empty());
    EXPECT_TRUE(sim_->engine().log.Contains("is not a store or web address; not opened"));
}

TEST_F(HouseAdsTest, HiddenBannerLeavesTheOverlay) {
    // Slightly more than the load delay of 0.5 s, so the scene's banner has arrived and is the
    // only entry in the overlay.
    sim_->Play({{"seconds", 0.6}});
    ASSERT_EQ(Ads().overlay().size(), 1u);
    EXPECT_EQ(Ads().overlay()[0].what, "banner");
    sim_->engine().activeScene()->Find("HideBanner")->SetActive(true);
    sim_->RunFrames(1);
    EXPECT_TRUE(Ads().overlay().empty());
}

// A load from the endpoint takes two requests: the first fetches a JSON reply that names a
// picture, the second fetches the picture. The cases break either step, and each failure must
// leave its own reason in the log.
TEST_F(HouseAdsTest, CreativesFromTheEndpointOrWhyNot) {
    std::ifstream png(testing_support::FixturePath("content/images/Stars_2.png"), std::ios::binary);
    // Read in binary mode, since these bytes are served unchanged as the body of the picture's
    // reply.
    const std::string picture{std::istreambuf_iterator<char>(png), {}};
    const std::string server = "http://127.0.0.1";
    auto answer = [&](const std::string& image) {
        return R"({"interstitial": {"image": ")" + server + image +
               R"(", "clickUrl": "https://house.test/game"}})";
    };
    // All replies are set for every case, and the case only chooses where the endpoint points. The
    // addresses /nothing.png and /nowhere are left out on purpose: the scripted network answers
    // 404 for them, once for the picture and once for the endpoint itself.
    const std::pair<const char*, std::string> replies[] = {
        {"/picture.png", picture},
        {"/text", "not a picture"},
        {"/good", answer("/picture.png")},
        {"/missing-picture", answer("/nothing.png")},
        {"/not-a-picture", answer("/text")},
        {"/banner-only", R"({"banner": {"image": "x"}})"},
        {"/garbage", "{"},
    };
    struct Case {
        const char* path;
        const char* failure;  // null: loads
    };
    const Case cases[] = {
        {"/good", nullptr},
        {"/missing-picture", "HTTP 404"},
        {"/not-a-picture", "not an image"},
        {"/banner-only", "no \"interstitial\" creative with an image"},
        {"/garbage", "no \"interstitial\" creative"},
        {"/nowhere", "house endpoint: HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SetUp();
        ScriptedHttp& net = UseScriptedHttp(sim_->engine());
        for (const auto& [path, body] : replies) net.Answer(server + path, ScriptedReply::Ok(body));
        Ads().settings().houseEndpoint = server + c.path;
        auto ad = Ads().CreateInterstitial("unit");
        ad->LoadAd({});
        // The load may take several frames after its delay, one for each reply. The limit of 300
        // frames keeps a load that never settles from hanging the test; the checks below then fail
        // instead.
        for (int i = 0; i < 300 && ad->loadState() == AdLoadState::Loading; ++i) sim_->RunFrames(1);
        // The engine is new for each case, so its clock measures the load. Failures have to wait
        // for the delay as well.
        EXPECT_GE(sim_->engine().timeState.unscaledTime, 0.5) << "no sooner than its delay";
        if (!c.failure) {
            ASSERT_TRUE(ad->IsLoaded());
            ASSERT_NE(ad->creative().image, nullptr);
            EXPECT_EQ(ad->creative().image->width, 192);
            EXPECT_EQ(ad->creative().clickUrl, "https://house.test/game");
        } else {
            EXPECT_EQ(ad->loadState(), AdLoadState::Failed);
            EXPECT_TRUE(sim_->engine().log.Contains(c.failure)) << c.failure;
        }
    }
}

// A game object may hold its ad longer than the engine lives. The inner block destroys the engine
// while the shared pointer keeps the ad, and after that LoadAd and Show must do nothing at all.
TEST(AdServiceTest, AdsOutliveTheirEngineQuietly) {
    std::shared_ptr<InterstitialAd> ad;
    {
        auto engine = testing_support::MakeEngine();
        ad = engine->services.Get<AdService>()->CreateInterstitial("unit");
    }
    ad->LoadAd({});
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
    EXPECT_FALSE(ad->shown());
}

// The script step ad_load settles a load by hand. Three things make it throw a ScriptError: no
// load under way, an unknown word, and a backend that settles its loads itself.
TEST(AdServiceTest, LoadStepNeedsALoadingAdOfTheRecordingBackend) {
    struct Case {
        AdBackendFactory ads;
        bool loading;
        json arg;
        const char* message;
    };
    // The last case passes a valid word while an ad is loading, so the backend is the only reason
    // left to refuse it.
    const Case cases[] = {
        {MakeRecordingBackend, false, "complete", "no ad is loading"},
        {MakeRecordingBackend, true, "done", "takes \"complete\" or \"fail\""},
        {MakeHouseBackend, true, "complete", "recording backend only"},
    };
    for (const Case& c : cases) {
        GameOptions options;
        options.contentDir = testing_support::FixturePath("content");
        options.prefsPath = ":memory:";
        Backends backends;
        backends.ads = c.ads;
        Simulator sim(CreateGameEngine(options, backends));
        sim.Open("ads_attempt");
        // With this stored value the scene starts no load. It has to be written before the first
        // frame, in which the scene would otherwise ask for its ad.
        if (!c.loading) sim.engine().prefs->SetInt("carpmak", 3);
        sim.RunFrames(1);
        try {
            sim.Play({{"ad_load", c.arg}});
            ADD_FAILURE() << c.message;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
