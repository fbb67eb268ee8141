// The scripted network: replies as a server gives them, on the engine's clock.
#include "platform/http/http_scripted.h"

#include <gtest/gtest.h>

#include "support/game_test.h"

namespace {

using namespace platform;

// Installs the scripted network on the fixture's engine, so that a request made through Http is
// answered by what net() has been told. The tests below run SetUp again for each case: both the
// engine's settings and the list of asked addresses must start afresh.
class ScriptedHttpTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Kept as a plain pointer, which net() follows without a check, and replaced on each
        // SetUp; a reference taken from net() should not be held across one.
        net_ = &UseScriptedHttp(engine());
    }
    void SetSetting(const char* key, nlohmann::json value) {
        engine().content.settings["settings"][key] = std::move(value);
    }
    ScriptedHttp& net() { return *net_; }

  private:
    ScriptedHttp* net_ = nullptr;
};

constexpr const char* kHost = "http://127.0.0.1";

TEST_F(ScriptedHttpTest, GetRepliesAsAServerWould) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        std::string error;  // "*": some error text
        std::string text;
        // Holds paths without the host, in the order they are asked. It stays empty where the
        // target is refused, since a refused hop is not among the asked addresses.
        std::vector<std::string> hops;  // paths asked after the first
    };
    // The relative target "feed?x=1" is resolved against "/page": its last segment is replaced,
    // giving "/feed?x=1". In the loop "/page" leads to itself, so it is asked once and then ten
    // times more before the limit ends it.
    const Case cases[] = {
        {"200", ScriptedReply::Ok("a,b"), "", "a,b", {}},
        {"204", ScriptedReply::Status(204), "", "", {}},
        {"404", ScriptedReply::Status(404, "gone"), "HTTP 404", "gone", {}},
        {"500", ScriptedReply::Status(500, "oops"), "HTTP 500", "oops", {}},
        {"redirect", ScriptedReply::Redirect("/moved/feed"), "", "moved", {"/moved/feed"}},
        {"relative redirect",
         ScriptedReply::Redirect("feed?x=1", 301),
         "",
         "beside",
         {"/feed?x=1"}},
        {"redirect loop", ScriptedReply::Redirect("/page"), "Maximum (10) redirects followed", "",
         std::vector<std::string>(10, "/page")},
        {"redirect off the machine",
         ScriptedReply::Redirect("http://192.0.2.1/feed"),
         kRefusedError,
         "",
         {}},
        {"redirect to a file", ScriptedReply::Redirect("file:///etc/passwd"), "*", "", {}},
        {"refused", ScriptedReply::Refused(), "Couldn't connect to server", "", {}},
        {"failed lookup", ScriptedReply::LookupFails(), "Could not resolve host", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest has already run SetUp once; running it again drops the previous case's
        // answers and requests, which the exact comparison of asked addresses below depends on.
        SetUp();
        net().Answer(std::string(kHost) + "/page", c.reply);
        net().Answer(std::string(kHost) + "/moved/feed", ScriptedReply::Ok("moved"));
        net().Answer(std::string(kHost) + "/feed?x=1", ScriptedReply::Ok("beside"));
        HttpRequest request = Http::Get(std::string(kHost) + "/page");
        EXPECT_FALSE(request.IsDone()) << "a script's reply comes in the next frame";
        Frames(1);
        // An assertion that ends the test, since the error and text checked next mean something
        // only once the request is done.
        ASSERT_TRUE(request.IsDone());
        if (c.error == "*")
            EXPECT_FALSE(request.error().empty());
        else
            EXPECT_EQ(request.error(), c.error);
        // Compared for failures too: an HTTP error keeps the body the server sent, as "gone" with
        // the 404.
        EXPECT_EQ(request.text(), c.text);
        std::vector<std::string> asked{std::string(kHost) + "/page"};
        for (const std::string& hop : c.hops) asked.push_back(kHost + hop);
        EXPECT_EQ(net().requestedUrls(), asked);
    }
    // Runs on the engine of the last case, where "/nothing" has no answer registered: an address
    // without a script gets a 404 and does not hang.
    HttpRequest unanswered = Http::Get(std::string(kHost) + "/nothing");
    Frames(1);
    EXPECT_EQ(unanswered.error(), "HTTP 404");
}

// Checks each case on both sides of its due frame: still running after framesBefore frames, done
// one frame later. Half a second is 30 frames, hence 29; the time-out of one second is 60 frames,
// hence 59. A reply due after two seconds would need 120 frames, so the time-out comes first.
TEST_F(ScriptedHttpTest, DelaysAndTimeOutsFollowTheEnginesClock) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        int framesBefore;  // frames that pass with the request still running
        const char* error;
    };
    // 60 frames a second, and a time-out of one second.
    const Case cases[] = {
        {"three frames", ScriptedReply::Ok("x").AfterFrames(3), 2, ""},
        {"half a second", ScriptedReply::Ok("x").AfterSeconds(0.5), 29, ""},
        {"silent", ScriptedReply::Silent(), 59, "Operation timed out after 1000 milliseconds"},
        {"slower than the time-out", ScriptedReply::Ok("x").AfterSeconds(2), 59, "timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Follows SetUp, because the setting has to be on the engine that will run the request.
        SetSetting("httpTimeoutSeconds", 1);
        net().Answer(std::string(kHost) + "/", c.reply);
        HttpRequest request = Http::Get(std::string(kHost) + "/");
        Frames(c.framesBefore);
        EXPECT_FALSE(request.IsDone());
        Frames(1);
        ASSERT_TRUE(request.IsDone());
        // Looks for the expected words anywhere in the message, so a case may name just part of
        // it.
        EXPECT_NE(request.error().find(c.error), std::string::npos) << request.error();
    }
}

// Uses an engine with no simulator around it, so no frames pass: asking IsDone is enough to bring
// the fast reply in, unlike in the fixture's tests.
TEST(ScriptedHttp, PolledOutsideAScriptAReplyArrivesAtOnceAndTheEngineCancelsTheRest) {
    auto engine = testing_support::MakeEngine();
    ScriptedHttp& net = UseScriptedHttp(*engine);
    net.Answer("http://localhost/fast", ScriptedReply::Ok("here"));
    net.Answer("http://localhost/silent", ScriptedReply::Silent());
    net.Answer("http://localhost/picture", ScriptedReply::Ok("a picture's body"));
    HttpRequest fast = Http::Get("http://localhost/fast", HttpBody::Text);
    HttpRequest silent = Http::Get("http://localhost/silent");
    // A picture whose body is in but whose decoding has not begun.
    engine->services.Get<HttpService>()->HoldPictures(true);
    // Asked without HttpBody::Text, so its body is to be decoded as a picture, and the hold set
    // above keeps it unfinished although the body is there.
    HttpRequest picture = Http::Get("http://localhost/picture");
    EXPECT_TRUE(fast.IsDone());
    EXPECT_EQ(fast.text(), "here");
    EXPECT_FALSE(silent.IsDone());
    EXPECT_FALSE(picture.IsDone());
    // Destroying the engine must finish what is still open. The handles outlive it and are read
    // afterwards: the silent one reports a cancellation, the picture has no texture and a note
    // that says why.
    engine.reset();
    EXPECT_TRUE(silent.IsDone());
    EXPECT_EQ(silent.error(), "The request was cancelled");
    EXPECT_TRUE(picture.IsDone());
    EXPECT_EQ(picture.texture(), nullptr);
    EXPECT_NE(picture.imageNote().find("stopped"), std::string::npos) << picture.imageNote();
}

TEST_F(ScriptedHttpTest, ProbeAnswersWithinItsTimeOutOnly) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        bool reachable;
    };
    // A time-out of half a second.
    const Case cases[] = {
        {"200", ScriptedReply::Ok(), true},
        {"204", ScriptedReply::Status(204), true},
        {"redirect", ScriptedReply::Redirect("/ok"), true},
        {"404", ScriptedReply::Status(404), false},
        {"500", ScriptedReply::Status(500), false},
        {"refused", ScriptedReply::Refused(), false},
        {"failed lookup", ScriptedReply::LookupFails(), false},
        {"silent", ScriptedReply::Silent(), false},
        {"within the time-out", ScriptedReply::Ok().AfterSeconds(0.4), true},
        {"past the time-out", ScriptedReply::Ok().AfterSeconds(0.5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        SetSetting("probeTimeoutSeconds", 0.5);
        net().Answer(std::string(kHost) + "/", c.reply);
        net().Answer(std::string(kHost) + "/ok", ScriptedReply::Ok());
        HttpRequest check = Http::Probe(std::string(kHost) + "/");
        EXPECT_FALSE(check.IsDone()) << "the answer comes in a later frame";
        // Half a second is 30 frames; one more lets the time-out itself be delivered.
        Frames(31);
        ASSERT_TRUE(check.IsDone());
        EXPECT_EQ(check.error().empty(), c.reachable) << check.error();
        // Guards the [0] below, which is the probe of "/" itself, ahead of anything a redirect
        // asks later.
        ASSERT_FALSE(net().requests().empty());
        EXPECT_TRUE(net().requests()[0].probe);
        EXPECT_EQ(net().requests()[0].timeoutMs, 500);
    }
}

}  // namespace
