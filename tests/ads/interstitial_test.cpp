// Interstitials by the attempt counter, the menu banner and the promotion tile.
#include <gtest/gtest.h>

#include "ads/banner_host.h"
#include "ads/interstitial_request.h"
#include "platform/ads/ads.h"
#include "platform/prefs/prefs.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using ads::r_reklamiste;
using nlohmann::json;

// Tests script an attempt by hand: the "carpmak" counter is set, a scene opened, pending loads
// settled, and the "Show" object activated. The ad service's recorded calls and the interstitial
// held in r_reklamiste::reklamObjesi then tell what was requested and shown.
class InterstitialTest : public testing_support::GameTest {
  protected:
    // Looked up at each use and not kept, because several tests call SetUp() again in a loop and
    // then expect an empty call record.
    AdService& Ads() { return *engine().services.Get<AdService>(); }
    // The recorded calls named `call`, in order.
    std::vector<json> Calls(const std::string& call) {
        std::vector<json> out;
        // A record without a "call" key yields "" here, which matches none of the names asked for.
        for (const json& c : Ads().calls())
            if (c.value("call", "") == call) out.push_back(c);
        return out;
    }
    // Ends the loads still pending. Until a test calls this, an interstitial stays unloaded, which
    // lets a test place the load before or after the show object's start.
    void Settle(bool complete) {
        for (Ad* ad : Ads().Loading()) {
            if (complete)
                Ads().CompleteLoad(*ad, {});
            else
                Ads().FailLoad(*ad, "No fill");
        }
    }
    // What the score screen does on leaving: the show object up, the counter written, and
    // the next scene asked for, all before the show object's first frame.
    void LeaveScoreScreen(int counter) {
        Object("Show").SetActive(true);
        // Written after SetActive, yet it still decides this show: with 2 stored and 3 written
        // here, nothing is shown. The show side reads the counter in its first frame, not on
        // activation.
        PlayerPrefs::SetInt("carpmak", counter);
        engine().LoadScene("ads_attempt");
        Frames(1);
    }
};

TEST_F(InterstitialTest, RequestAndShowOnlyOnSelectedCounters) {
    struct Case {
        const char* label;
        json counter;  // null: absent; a string: unreadable as a number
        bool selected;
    };
    // The selected counters are 1, 2, 4 and 8. An absent counter and one holding text also count
    // as selected, while 0 and -1 do not.
    const Case cases[] = {
        {"absent", nullptr, true}, {"1", 1, true},    {"2", 2, true},
        {"3", 3, false},           {"4", 4, true},    {"5", 5, false},
        {"7", 7, false},           {"8", 8, true},    {"9", 9, false},
        {"0", 0, false},           {"-1", -1, false}, {"text", "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each case afresh, so that the counter and the calls recorded for the case before
        // do not add to this one's counts.
        SetUp();
        // The counter must be in place before the scene opens, as the request is decided at its
        // start. A null case passes both tests and leaves the key absent.
        if (c.counter.is_number()) engine().prefs->SetInt("carpmak", c.counter.get<int>());
        if (c.counter.is_string())
            engine().prefs->SetString("carpmak", c.counter.get<std::string>());
        Open("ads_attempt");
        Frames(1);
        EXPECT_EQ(Calls("CreateInterstitial").size(), c.selected ? 1u : 0u);
        // The holder is static, so an unselected case must find it empty even after a case that
        // filled it, as 3 follows 2 here.
        EXPECT_EQ(r_reklamiste::reklamObjesi != nullptr, c.selected);

        // The show side reads the same counter, whatever interstitial is waiting.
        if (!r_reklamiste::reklamObjesi) {
            // Without an interstitial waiting, an unselected counter would show nothing merely for
            // want of one. Putting a loaded one in the holder makes the counter the sole reason
            // for not showing.
            r_reklamiste::reklamObjesi = Ads().CreateInterstitial("other");
            r_reklamiste::reklamObjesi->LoadAd({});
        }
        Settle(true);
        Object("Show").SetActive(true);
        Frames(1);
        EXPECT_EQ(r_reklamiste::reklamObjesi->shown(), c.selected);
    }
}

TEST_F(InterstitialTest, RequestHasTheUnitIdAndAnEmptyRequest) {
    Open("ads_attempt");
    Frames(1);
    // ASSERT rather than EXPECT, since it leaves the test before the [0] below could index an
    // empty vector.
    ASSERT_EQ(Calls("CreateInterstitial").size(), 1u);
    EXPECT_EQ(Calls("CreateInterstitial")[0]["adUnitId"], "house-interstitial-test");
    ASSERT_EQ(Calls("LoadAd").size(), 1u);
    // The whole object is compared, so an extra or absent field fails as well as a wrong value;
    // the order of the keys does not matter.
    EXPECT_EQ(Calls("LoadAd")[0]["request"],
              json::parse(R"({"testDevices": [], "keywords": [], "gender": "unknown",
                  "birthday": null, "childDirected": null, "extras": {}})"));
}

TEST_F(InterstitialTest, LateLoadIsShownInTheFirstFrameAfterItLoads) {
    Open("ads_attempt");
    Frames(1);
    Object("Show").SetActive(true);
    Seconds(3);
    EXPECT_FALSE(r_reklamiste::reklamObjesi->shown());
    // Repeated polls share one record that counts them in "times". Once a frame over 3 seconds at
    // 60 frames a second gives 180.
    EXPECT_GE(Calls("IsLoaded").at(0).value("times", 1), 180) << "tested once a frame";
    Settle(true);
    // Taken before the next frame runs, so the show has to fall in exactly that frame and not
    // merely some time after the load.
    std::int64_t loadedAt = engine().timeState.frameCount;
    Frames(1);
    EXPECT_TRUE(r_reklamiste::reklamObjesi->shown());
    ASSERT_EQ(Calls("Show").size(), 1u);
    EXPECT_EQ(Calls("Show")[0]["frame"], loadedAt + 1);
    EXPECT_EQ(engine().scheduler.routineCount(), 0u) << "the routine ends once it has shown";
}

TEST_F(InterstitialTest, NeverLoadedIsNeverShownAndTheRoutineEndsWithItsScene) {
    Open("ads_attempt");
    Frames(1);
    // The load fails before the show object starts. The failure does not end its routine, which
    // goes on waiting and is still counted after two seconds.
    Settle(false);
    Object("Show").SetActive(true);
    Seconds(2);
    EXPECT_TRUE(Calls("Show").empty());
    EXPECT_EQ(engine().scheduler.routineCount(), 1u);
    // With 3 the reloaded scene requests no interstitial of its own, so the count of 0 below comes
    // from the old scene taking its routine along.
    PlayerPrefs::SetInt("carpmak", 3);
    engine().LoadScene("ads_attempt");
    Frames(1);
    EXPECT_EQ(engine().scheduler.routineCount(), 0u);
    EXPECT_TRUE(engine().log.Contains("failedToLoad: No fill"));
}

TEST_F(InterstitialTest, NothingRequestedYetShowsNothing) {
    PlayerPrefs::SetInt("carpmak", 3);
    Open("ads_attempt");
    Frames(1);
    // The scene opened with 3 and so requested nothing; 1 now lets the show side pass its counter
    // test and meet an empty holder.
    PlayerPrefs::SetInt("carpmak", 1);
    Object("Show").SetActive(true);
    Frames(1);
    EXPECT_TRUE(Calls("IsLoaded").empty());
    EXPECT_EQ(engine().scheduler.routineCount(), 0u);
}

TEST_F(InterstitialTest, ALaterRequestReplacesTheEarlierOne) {
    Open("ads_attempt");
    Frames(1);
    Settle(true);
    // A weak pointer watches the first interstitial without keeping it alive, so expiry proves
    // that the last owner let go.
    std::weak_ptr<InterstitialAd> first = r_reklamiste::reklamObjesi;
    engine().LoadScene("ads_attempt");
    Frames(2);
    ASSERT_EQ(Calls("CreateInterstitial").size(), 2u);
    EXPECT_TRUE(first.expired()) << "the first interstitial is dropped";
    Settle(true);
    Object("Show").SetActive(true);
    Frames(1);
    ASSERT_EQ(Calls("Show").size(), 1u);
    EXPECT_EQ(Calls("Show")[0]["ad"], Calls("CreateInterstitial")[1]["ad"]);
}

// A series of attempts at one level, left through the score screen each time.
TEST_F(InterstitialTest, AttemptSeriesRequestsAndShowsOnTheMarkedRows) {
    PlayerPrefs::SetInt("carpmak", 1);
    Open("ads_attempt");
    Frames(1);
    struct Row {
        int counterWritten;
        bool shown;      // when leaving the score screen
        bool requested;  // when the next attempt's scene starts
    };
    // One written counter decides both the show on leaving and the request after it, so the two
    // flags agree in each row. An interstitial can wait over several rows: the one requested at 4
    // stays through 5, 6 and 7 and is shown at 8.
    const Row rows[] = {{2, true, true},    {3, false, false}, {4, true, true}, {5, false, false},
                        {6, false, false},  {7, false, false}, {8, true, true}, {9, false, false},
                        {10, false, false}, {1, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counterWritten);
        // Loads what the row before requested, before the counts are taken; the differences below
        // then belong to this row alone.
        Settle(true);
        std::size_t shows = Calls("Show").size(), requests = Calls("CreateInterstitial").size();
        LeaveScoreScreen(row.counterWritten);
        EXPECT_EQ(Calls("Show").size() - shows, row.shown ? 1u : 0u);
        // The frame inside LeaveScoreScreen covers the show; the new scene needs this further one
        // to make its request.
        Frames(1);
        EXPECT_EQ(Calls("CreateInterstitial").size() - requests, row.requested ? 1u : 0u);
    }
}

TEST_F(InterstitialTest, RetryToTwoShowsTheFirstAttemptsInterstitial) {
    Open("ads_attempt");
    Frames(1);
    // The id is noted before leaving, because 2 is a selected counter too and the next scene's
    // request replaces the held interstitial.
    int first = r_reklamiste::reklamObjesi->id();
    Settle(true);
    LeaveScoreScreen(2);
    ASSERT_EQ(Calls("Show").size(), 1u);
    EXPECT_EQ(Calls("Show")[0]["ad"], first);
}

class BannerTest : public InterstitialTest {};

TEST_F(BannerTest, MenuStartCreatesLoadsAndShowsTheBannerWithItsRequest) {
    Open("ads_menu");
    Frames(1);
    ASSERT_EQ(Calls("CreateBanner").size(), 1u);
    EXPECT_EQ(Calls("CreateBanner")[0]["adUnitId"], "house-banner-test");
    EXPECT_EQ(Calls("CreateBanner")[0]["size"], "SmartBanner");
    EXPECT_EQ(Calls("CreateBanner")[0]["position"], "Bottom");
    ASSERT_EQ(Calls("LoadAd").size(), 1u);
    EXPECT_EQ(Calls("LoadAd")[0]["request"], json::parse(R"({
        "testDevices": ["SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"], "keywords": ["game"],
        "gender": "male", "birthday": "1985-01-01", "childDirected": false,
        "extras": {"color_bg": "9B30FF"}})"));
    // The load is still pending here, so the banner is shown without waiting for it, unlike an
    // interstitial.
    ASSERT_EQ(Calls("Show").size(), 1u);

    // Exactly one handler on each event: none would lose the event, and two would handle it twice.
    auto banner = Object("Banner").GetComponent<ads::BannerHost>()->bannerView;
    for (std::size_t handlers :
         {banner->OnAdLoaded.size(), banner->OnAdFailedToLoad.size(), banner->OnAdOpening.size(),
          banner->OnAdClosed.size(), banner->OnAdLeavingApplication.size()})
        EXPECT_EQ(handlers, 1u);
    Settle(false);
    EXPECT_TRUE(
        engine().log.Contains("HandleFailedToReceiveAd event received with message: No fill"));
}

TEST_F(BannerTest, BannerGoesWithItsSceneOrWhenHidden) {
    Open("ads_menu");
    Frames(1);
    Settle(true);
    EXPECT_TRUE(engine().log.Contains("HandleAdLoaded event received"));
    // Held weakly, or the test itself would keep the banner alive past its scene.
    std::weak_ptr<BannerView> banner = Object("Banner").GetComponent<ads::BannerHost>()->bannerView;
    // A way out that hides nothing, as the home's NAME & LANGUAGE did.
    engine().LoadScene("ads_attempt");
    Frames(2);
    ASSERT_EQ(Calls("Hide").size(), 1u);
    // Either outcome will do, destroyed or merely hidden. The lock is reached only when the banner
    // still exists.
    EXPECT_TRUE(banner.expired() || !banner.lock()->visible());

    engine().LoadScene("ads_menu");
    Frames(2);
    Settle(true);
    Object("HideBanner").SetActive(true);
    Frames(1);
    ASSERT_EQ(Calls("Hide").size(), 2u);
    EXPECT_EQ(Calls("Hide")[1]["ad"], Calls("CreateBanner")[1]["ad"]) << "its own host's banner";
}

TEST_F(BannerTest, HideWithoutAHostOrBannerDoesNothing) {
    Open("ads_menu");
    // Switched off before the first frame, so the host does not start and no banner exists when
    // the hiding object looks for one.
    Object("Banner").SetActive(false);
    Object("HideBanner").SetActive(true);
    Frames(1);
    EXPECT_TRUE(Calls("CreateBanner").empty());
    EXPECT_TRUE(Calls("Hide").empty());
}

TEST_F(BannerTest, TileOpensTheStorePageForEachTouchOnTouchPlatforms) {
    struct Case {
        RuntimePlatform platform;
        std::vector<Vector2> touches;
        std::size_t opened;
    };
    // Both touches of the second case hit the tile, so the page opens twice. The point (50, 50)
    // misses it, and the desktop platform ignores a touch that would hit.
    const Case cases[] = {
        {RuntimePlatform::Android, {{150, 150}}, 1},
        {RuntimePlatform::IPhonePlayer, {{150, 150}, {250, 120}}, 2},
        {RuntimePlatform::Android, {{50, 50}}, 0},
        {RuntimePlatform::LinuxPlayer, {{150, 150}}, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        engine().application.platform = c.platform;
        Open("ads_menu");
        Frames(1);
        int id = 0;
        for (Vector2 p : c.touches)
            engine().input.touches.push_back({id++, p, {0, 0}, TouchPhase::Began});
        // Two frames are played before counting, so a touch that opened the page again in the
        // second would fail the case.
        Frames(2);
        EXPECT_EQ(engine().application.openedUrls.size(), c.opened);
        for (auto& url : engine().application.openedUrls)
            EXPECT_EQ(url, "market://details?id=com.example.promoted");
    }
}

}  // namespace
