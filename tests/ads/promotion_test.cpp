// The promotion feed with the replies of a scripted network, and the fixed promotion screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <stb/stb_image_write.h>

#include "ads/promotion_feed.h"
#include "ads/promotion_screen.h"
#include "platform/ads/ads.h"
#include "platform/gui/gui_system.h"
#include "platform/http/http_scripted.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using ads::debe;

// Read in binary and through stream buffer iterators, so no byte is translated or skipped as white
// space. If the file cannot be opened the result is empty, and the tests that expect a picture
// fail.
std::string PictureBytes() {
    std::ifstream in(testing_support::FixturePath("content/images/Stars_1.png"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG of one colour, `width` x `height`; the header is all that a refused one needs.
std::string PngBytes(int width, int height) {
    // Three bytes a pixel, so 5000 x 2 takes 30000 bytes. The sides are widened to size_t before
    // multiplying, which keeps the product out of int range limits.
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3, 90);
    std::string png;
    // The writer takes a plain function pointer, so the lambda captures nothing and gets the
    // string through the context argument. Appending keeps the result whole however many pieces it
    // arrives in.
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
        },
        &png, width, height, 3, pixels.data(), width * 3);
    return png;
}

// The expected values are rounded to two decimals, hence the tolerance of 0.01. All four are
// EXPECTs, so one failure reports every side that is off.
void ExpectRect(const Rect& r, Rect expected) {
    EXPECT_NEAR(r.x, expected.x, 0.01);
    EXPECT_NEAR(r.y, expected.y, 0.01);
    EXPECT_NEAR(r.width, expected.width, 0.01);
    EXPECT_NEAR(r.height, expected.height, 0.01);
}

// Plays the feed against scripted replies. A test scripts the feed's answer with Reply(), opens
// the scene, and waits until the feed either shows its picture or gives up. The static
// debe::goster tells how it ended: 1 means the next start tries again, 2 that the feed is over for
// this run.
class PromotionTest : public testing_support::GameTest {
  protected:
    // The base goes first, because the engine must exist before its network is replaced. A test
    // that calls this again in a loop has to script its replies afterwards, on the new network.
    void SetUp() override {
        GameTest::SetUp();
        net_ = &UseScriptedHttp(engine());
        net_->Answer(Picture(), ScriptedReply::Ok(PictureBytes()));
        engine().services.Get<AdService>()->settings().promotionEndpoint = kFeed;
    }
    // To be called before the scene opens, since the feed asks as it starts. A good body is the
    // store link, a comma and the picture's address.
    void Reply(int status, const std::string& body) {
        net_->Answer(kFeed, ScriptedReply::Status(status, body));
    }
    static std::string Picture() { return "http://127.0.0.1/picture.png"; }
    // Plays frames until `done` holds, as the feed's requests complete.
    template <class F>
    void FramesUntil(F done) {
        // The cap of 500 frames keeps a feed that never finishes from hanging the run; the
        // expectations after it then fail instead. If `done` already holds, no frame is played.
        for (int i = 0; i < 500 && !done(); ++i) Frames(1);
    }
    debe& Feed() { return *Object("Feed").GetComponent<debe>(); }
    ScreenTexture& FeedPicture() { return *Object("Feed").GetComponent<ScreenTexture>(); }
    void OpenFeedAndWait() {
        Open("promo_feed");
        Frames(1);
        // A feed ends in one of two ways: it switches its object off on failure, or sets cizbutton
        // to 1 once the picture is ready. Waiting for just one of them would run to the cap in the
        // other case.
        FramesUntil([&] { return !Object("Feed").activeSelf() || Feed().cizbutton == 1; });
        // One more frame lets the GUI draw with the final state, so that Button() can find the
        // close button.
        Frames(1);
    }
    const GuiCall* Button(const char* image) {
        return engine().services.Get<GuiSystem>()->FindButton(image);
    }

    static constexpr const char* kFeed = "http://127.0.0.1/feed";
    ScriptedHttp* net_ = nullptr;
};

TEST_F(PromotionTest, ReplyGivesLinkAndPictureWhichIsCentred) {
    Reply(200, "market://details?id=com.other," + Picture() + ",ignored third");
    Open("promo_feed");
    Frames(1);
    EXPECT_FALSE(Object("Menu").activeSelf()) << "the menu hides while the feed loads";
    // The place the feed starts with, while its picture is still on the way. The size is already
    // the final one; just the position changes later.
    ExpectRect(FeedPicture().pixelInset, {440, 200, 1137.78f, 600});
    FramesUntil([&] { return Feed().cizbutton == 1; });
    Frames(1);
    EXPECT_EQ(Feed().marketlink, "market://details?id=com.other");
    EXPECT_EQ(Feed().url, Picture());
    EXPECT_TRUE(engine().log.Contains("market://details?id=com.other"));
    ASSERT_NE(FeedPicture().texture, nullptr);
    EXPECT_EQ(FeedPicture().texture->width, 192);
    // Centred across the screen: 71.11 + 1137.78 + 71.11 = 1280. The texture is just 192 pixels
    // wide, so the place does not depend on the picture's own size.
    ExpectRect(FeedPicture().pixelInset, {71.11f, 50, 1137.78f, 600});
    const GuiCall* close = Button("Stars_2");
    ASSERT_NE(close, nullptr);
    // The button runs from 1157.69 to 1264.36 and so straddles the picture's right edge at 71.11 +
    // 1137.78 = 1208.89.
    ExpectRect(close->rect, {1157.69f, 25, 106.67f, 106.67f});
}

TEST_F(PromotionTest, TrailingLineBreakIsNoPartOfThePictureAddress) {
    // The break may follow the address directly, as one or two characters, or come after a third
    // field that is dropped anyway.
    for (const char* end : {"\n", "\r\n", ",third\n"}) {
        SCOPED_TRACE(end);
        SetUp();
        Reply(200, "market://details?id=com.other," + Picture() + end);
        OpenFeedAndWait();
        EXPECT_EQ(Feed().url, Picture());
        ASSERT_NE(FeedPicture().texture, nullptr);
        EXPECT_NE(Button("Stars_2"), nullptr);
    }
}

TEST_F(PromotionTest, PictureThatFailsRestoresTheMenu) {
    // Three stages of failure: an address with no scripted answer, a successful reply that is no
    // image, and a valid image that is too large. The last is 2 pixels high, so one side over 4096
    // is enough to refuse it.
    const std::pair<const char*, const char*> cases[] = {
        {"/missing.png", "HTTP 404"},
        {"/not-a-picture", "is not shown"},
        {"/huge.png", "the image is 5000 x 2 pixels; at most 4096 x 4096 is read"},
    };
    for (const auto& [picture, logged] : cases) {
        SCOPED_TRACE(picture);
        SetUp();
        // Scripted anew in each round, since SetUp() has just replaced the network.
        net_->Answer("http://127.0.0.1/not-a-picture", ScriptedReply::Ok("<html>moved</html>"));
        net_->Answer("http://127.0.0.1/huge.png", ScriptedReply::Ok(PngBytes(5000, 2)));
        Reply(200, "market://details?id=com.other,http://127.0.0.1" + std::string(picture));
        OpenFeedAndWait();
        EXPECT_TRUE(Object("Menu").activeSelf());
        EXPECT_FALSE(Object("Feed").activeSelf());
        EXPECT_EQ(Button("Stars_2"), nullptr) << "no close button over nothing";
        EXPECT_EQ(debe::goster, 1) << "the next start tries again";
        EXPECT_TRUE(engine().log.Contains(logged));
    }
}

// A large picture is decoded on a worker while the frames go on, and kept no larger than the
// place it is drawn in.
TEST_F(PromotionTest, FramesGoOnWhileALargePictureDecodesAndItKeepsItsPlacesSize) {
    net_->Answer("http://127.0.0.1/large.png", ScriptedReply::Ok(PngBytes(2000, 1500)));
    Reply(200, "market://details?id=com.other,http://127.0.0.1/large.png");
    // As the desktop game runs: no frame waits for the network or the decoder.
    auto& http = *engine().services.Get<HttpService>();
    // Both switches are set before the scene opens, so that they already hold for the feed's first
    // request.
    http.SettleEachFrame(false);
    http.HoldPictures(true);
    Open("promo_feed");
    Frames(30);
    // Shows that the picture was asked for within the 30 frames, so cizbutton is still 0 because
    // of the held decoding and not for want of a reply.
    EXPECT_EQ(net_->requestedUrls().back(), "http://127.0.0.1/large.png");
    EXPECT_EQ(Feed().cizbutton, 0) << "the picture is not decoded yet";
    EXPECT_EQ(FeedPicture().texture->name, "Stars_0") << "the scene's picture shows meanwhile";

    // The hold is lifted before waiting, since the wait is for the very pictures it keeps back.
    // The frames after it let the feed take up the result.
    http.HoldPictures(false);
    http.WaitForPictures();
    Frames(2);
    EXPECT_EQ(Feed().cizbutton, 1);
    ASSERT_NE(FeedPicture().texture, nullptr);
    // The place, 1137.78 x 600, rounded to whole pixels. The picture takes the place's proportions
    // and not its own: at 4:3 a height of 600 would give a width of 800.
    EXPECT_EQ(FeedPicture().texture->width, 1138);
    EXPECT_EQ(FeedPicture().texture->height, 600);
    EXPECT_TRUE(engine().log.Contains("shrunk from 2000 x 1500 to 1138 x 600 pixels"));
    ExpectRect(FeedPicture().pixelInset, {71.11f, 50, 1137.78f, 600});
}

TEST_F(PromotionTest, BadReplyRestoresTheMenuAndRemovesTheFeed) {
    struct Case {
        int status;
        const char* body;
        bool pictureDisabled;
    };
    // The status is judged before the body: "a,b" has its comma, but with a 404 it is still
    // refused. The picture component is switched off just for a successful reply without a comma;
    // after an error status it stays enabled.
    const Case cases[] = {
        {200, "", true}, {200, "no comma here", true}, {404, "a,b", false}, {500, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " '" + c.body + "'");
        SetUp();
        Reply(c.status, c.body);
        OpenFeedAndWait();
        EXPECT_TRUE(Object("Menu").activeSelf());
        EXPECT_FALSE(Object("Feed").activeSelf());
        EXPECT_EQ(FeedPicture().enabled(), !c.pictureDisabled);
        EXPECT_EQ(debe::goster, 1) << "the next start tries again";
    }
}

TEST_F(PromotionTest, TouchOrCloseEndsTheFeedForTheRun) {
    for (bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "touch" : "close");
        SetUp();
        Reply(200, "market://details?id=com.other," + Picture());
        OpenFeedAndWait();
        // Both ways out end the feed alike, with goster at 2 and the menu back; the touch alone
        // opens the link.
        if (touch)
            sim().Play({{"tap", {{"at", "Feed"}}}});
        else
            sim().Play({{"gui_press", "Stars_2"}});
        EXPECT_EQ(debe::goster, 2);
        EXPECT_TRUE(Object("Menu").activeSelf());
        EXPECT_FALSE(Object("Feed").activeSelf());
        EXPECT_EQ(engine().application.openedUrls,
                  touch ? std::vector<std::string>{"market://details?id=com.other"}
                        : std::vector<std::string>{});

        // Counted after the dismissal, so that any request made by the second visit would show as
        // a difference.
        std::size_t requests = net_->requests().size();
        // Reloaded without SetUp(), because the point is that the static goster outlives the scene
        // and stops the feed at its next start.
        engine().LoadScene("promo_feed");
        Frames(2);
        EXPECT_TRUE(Object("Menu").activeSelf()) << "the menu is back at once";
        EXPECT_FALSE(Object("Feed").activeSelf());
        EXPECT_FALSE(FeedPicture().enabled());
        // Gives a delayed request ten frames to turn up before the count is compared.
        Frames(10);
        EXPECT_EQ(net_->requests().size(), requests);
    }
}

TEST_F(PromotionTest, TwoFingersOnThePictureOpenTheStoreTwice) {
    Reply(200, "market://details?id=com.other," + Picture());
    OpenFeedAndWait();
    // Both fingers are down before the frame below is played. The first touch already ends the
    // feed, yet the second still opens the link.
    sim().Play({{"touch_begin", {{"id", 0}, {"at", "Feed"}}}});
    sim().Play({{"touch_begin", {{"id", 1}, {"at", "Feed"}}}});
    Frames(1);
    EXPECT_EQ(engine().application.openedUrls,
              std::vector<std::string>(2, "market://details?id=com.other"));
    EXPECT_FALSE(Object("Feed").activeSelf());
}

TEST_F(PromotionTest, LinksThatAreNotStoreOrWebAddressesOpenNothing) {
    // The right beginning is not enough: the second and fourth start with https and market but
    // hold a backtick or a semicolon. None holds a comma, as the link ends at the reply's first
    // one.
    const char* links[] = {"file:///etc/passwd", "https://x.test/`touch /tmp/promo-ran`",
                           "$(touch /tmp/promo-ran)", "market://details?id=a;touch /tmp/promo-ran",
                           "javascript:alert(1)"};
    for (const char* link : links) {
        SCOPED_TRACE(link);
        SetUp();
        Reply(200, std::string(link) + "," + Picture());
        OpenFeedAndWait();
        sim().Play({{"tap", {{"at", "Feed"}}}});
        EXPECT_TRUE(engine().application.openedUrls.empty());
        EXPECT_TRUE(engine().log.Contains("not opened"));
        // A refused link still counts as a dismissal, so the feed does not come back in this run.
        EXPECT_EQ(debe::goster, 2);
    }
}

TEST_F(PromotionTest, TouchBeforeTheReplyDismissesWithAnEmptyLink) {
    net_->Answer(kFeed, ScriptedReply::Silent());
    // Shortened before the scene opens, so that the request runs out within the 1.5 seconds played
    // below.
    engine().content.settings["settings"]["httpTimeoutSeconds"] = 1;
    Open("promo_feed");
    Frames(1);
    sim().Play({{"tap", {{"at", "Feed"}}}});
    EXPECT_EQ(debe::goster, 2);
    EXPECT_TRUE(Object("Menu").activeSelf());
    EXPECT_TRUE(engine().application.openedUrls.empty());
    // The feed's time-out comes after the dismissal and changes nothing.
    Seconds(1.5);
    // A failed feed otherwise leaves goster at 1, so the 2 shows that the late time-out did not
    // undo the dismissal.
    EXPECT_EQ(debe::goster, 2);
    EXPECT_TRUE(Object("Menu").activeSelf());
    EXPECT_FALSE(Object("Feed").activeSelf());
}

class PromotionScreenTest : public testing_support::GameTest {
  protected:
    // Looked up at each use, so that after a scene is loaded again the new scene's component is
    // read.
    ads::tanitim& Promo() { return *Object("Promo").GetComponent<ads::tanitim>(); }
    ScreenTexture& Texture(const char* path) { return *Object(path).GetComponent<ScreenTexture>(); }
};

TEST_F(PromotionScreenTest, PlacesPictureTouchAreaAndCloseButtonByTheScreenHeight) {
    struct Case {
        int width, height;
        Rect picture, touchArea, close;  // the close button's in GUI pixels
    };
    // At 720 high the picture is 720 + 720 / 2.4 = 1020 wide. At 1536 it would be 2176, over the
    // width of 2048, so it becomes 0.95 x 2048 = 1945.6 and its height shrinks in step from 1280
    // to 1144.47.
    const Case cases[] = {
        // The close button comes right from (W + picture) / 2 - W/10 = 1022 to the touch
        // area's end.
        {1280, 720, {130, 50, 1020, 600}, {130, 50, 909.47f, 600}, {1039.47f, 50, 160, 160}},
        // The picture, H + H/2.4 wide, fits a 4:3 screen only shrunk (to 95 % of its width);
        // the close button keeps to the screen, right of the touch area.
        {2048,
         1536,
         {51.2f, 185.76f, 1945.6f, 1144.47f},
         {51.2f, 185.76f, 1734.78f, 1144.47f},
         {1792, 185.76f, 256, 256}},
    };
    for (const Case& c : cases) {
        SetUp();
        // The size is set between SetUp() and opening the scene, so that the layout made at the
        // start already uses it.
        engine().screen.width = c.width;
        engine().screen.height = c.height;
        Open("promo_screen");
        Frames(1);
        EXPECT_FALSE(Object("Menu").activeSelf());
        ExpectRect(Texture("Picture").pixelInset, c.picture);
        ExpectRect(Texture("TouchArea").pixelInset, c.touchArea);
        const GuiCall* close = engine().services.Get<GuiSystem>()->FindButton("Stars_2");
        ASSERT_NE(close, nullptr);
        ExpectRect(close->rect, c.close);
    }
}

TEST_F(PromotionScreenTest, TouchAreaOpensTheStoreOnlyOnPhonesWithTheFlagSet) {
    struct Case {
        RuntimePlatform platform;
        int grgr42;  // 0: absent
        Vector2 at;
        bool opens;
    };
    // An absent flag works like 1, while 2 blocks the store. In the last case the picture reaches
    // x = 1150 but the touch area ends at 1039.47, so a tap at 1100 hits the picture alone.
    const Case cases[] = {
        {RuntimePlatform::Android, 0, {500, 300}, true},
        {RuntimePlatform::IPhonePlayer, 1, {500, 300}, true},
        {RuntimePlatform::Android, 2, {500, 300}, false},
        {RuntimePlatform::LinuxPlayer, 1, {500, 300}, false},
        {RuntimePlatform::Android, 1, {1100, 300}, false},  // on the picture, right of the area
    };
    for (const Case& c : cases) {
        SetUp();
        engine().application.platform = c.platform;
        // A 0 in the table writes nothing and leaves the key absent, which is not the same as
        // storing 0.
        if (c.grgr42) engine().prefs->SetInt("grgr42", c.grgr42);
        Open("promo_screen");
        Frames(1);
        sim().Play({{"tap", {{"x", c.at.x}, {"y", c.at.y}}}});
        EXPECT_EQ(engine().application.openedUrls.size(), c.opens ? 1u : 0u);
        if (!c.opens) continue;
        EXPECT_EQ(engine().application.openedUrls[0], "market://details?id=com.example.promoted");
        EXPECT_EQ(Promo().goster, 2);
        EXPECT_EQ(Promo().gizle, 1);
        EXPECT_FALSE(Texture("Picture").enabled());
        EXPECT_FALSE(Texture("TouchArea").enabled());
        EXPECT_TRUE(Object("Menu").activeSelf());
    }
}

TEST_F(PromotionScreenTest, CloseWorksWhateverTheFlagAndComesBackWithTheScene) {
    engine().prefs->SetInt("grgr42", 0);
    Open("promo_screen");
    Frames(1);
    sim().Play({{"gui_press", "Stars_2"}});
    EXPECT_EQ(Promo().goster, 2);
    EXPECT_EQ(Promo().gizle, 1);
    EXPECT_TRUE(Object("Menu").activeSelf());
    EXPECT_TRUE(engine().application.openedUrls.empty());
    // The GUI has to be drawn once more after the press; until then the button from the frame
    // before could still be found.
    Frames(1);
    EXPECT_EQ(engine().services.Get<GuiSystem>()->FindButton("Stars_2"), nullptr);

    // Unlike the feed, this dismissal lasts no longer than the scene: goster starts at 1 again and
    // the menu is hidden once more.
    engine().LoadScene("promo_screen");
    Frames(2);
    EXPECT_EQ(Promo().goster, 1);
    EXPECT_FALSE(Object("Menu").activeSelf());
}

}  // namespace
