/*
 * Runs Http requests through the curl backend against small servers on this machine, so the waits
 * here are in real time. A test routes paths on an HttpServer, starts a Get or a Probe, polls the
 * handle until it is done and then reads its error, text or texture. Settings are written into the
 * engine before the request they should affect. The engine keeps a record of probes and refused
 * addresses, which the tests read back as JSON. Several tests also destroy or replace the engine
 * while they hold request handles, which must stay readable.
 */
#include "platform/http/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/http/http_backend.h"
#include "platform/resources/resources.h"
#include "support/game_test.h"
#include "support/http_server.h"

namespace {

using namespace platform;
using testing_support::HttpServer;

class HttpTest : public ::testing::Test {
  protected:
    // Swaps the backend before any request is made. A test may call this again in mid-course: the
    // old engine is then destroyed and the new one starts with an empty record.
    void SetUp() override {
        engine_ = testing_support::MakeEngine();
        engine_->services.Get<HttpService>()->SetBackend(MakeCurlHttp(true));
    }
    void SetSetting(const char* key, nlohmann::json value) {
        engine_->content.settings["settings"][key] = std::move(value);
    }
    // Polls as the game does, once per frame, until the request is done.
    static void AwaitDone(const HttpRequest& request) {
        // Allows 800 waits of 10 ms, at least 8 seconds, which leaves room for the default probe
        // time-out of five seconds.
        for (int frame = 0; frame < 800 && !request.IsDone(); ++frame)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A fatal assertion leaves just this helper, not the test that called it; the caller
        // carries on with an unfinished request, already marked as failed.
        ASSERT_TRUE(request.IsDone()) << request.url();
    }
    // Blocks until the probe ends, and takes an empty error as the sign of an answer.
    static bool Reachable(const std::string& url) {
        HttpRequest check = Http::Probe(url);
        AwaitDone(check);
        return check.error().empty();
    }
    // Seconds until the network check of `url` gives up; it must not keep the frame waiting.
    static double SecondsToGiveUp(const std::string& url) {
        // Taken before the probe is made, so that the 0.1 second limit below covers the call to
        // Probe as well. The steady clock is not moved by changes to the system time.
        const auto begin = std::chrono::steady_clock::now();
        HttpRequest check = Http::Probe(url);
        EXPECT_FALSE(check.IsDone());
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(),
                  0.1);
        AwaitDone(check);
        EXPECT_FALSE(check.error().empty());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    // Each call dumps the state anew, so a result shows the record as it was at that moment and
    // does not follow later requests.
    nlohmann::json HttpState() {
        nlohmann::json state;
        engine_->services.Get<HttpService>()->DumpState(state);
        return state["http"];
    }

    // Tests may reset this or move it into a Simulator; after that SetSetting and HttpState, which
    // follow the pointer, must not be called.
    std::unique_ptr<Engine> engine_;
};

// Opened as binary so that no byte is translated on the way. A file that cannot be opened gives an
// empty string and no error.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A route holds the status, the body and the address to redirect to. The redirect must end with
// the body of its target and no error, while HTTP errors keep their own body: "/missing" has no
// route and gets the server's "not found".
TEST_F(HttpTest, GetDeliversBodyOrSaysWhyItFailed) {
    HttpServer server;
    server.Route("/feed", {200, "market://details?id=x,http://host/pic.png", ""});
    server.Route("/broken", {500, "oops", ""});
    server.Route("/moved", {302, "", "/feed"});
    struct Case {
        std::string url;
        std::string error;  // "*": some error text
        std::string text;
    } cases[] = {
        {server.Url("/feed"), "", "market://details?id=x,http://host/pic.png"},
        {server.Url("/moved"), "", "market://details?id=x,http://host/pic.png"},
        {server.Url("/missing"), "HTTP 404", "not found"},
        {server.Url("/broken"), "HTTP 500", "oops"},
        {"http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/", "*", ""},
        {"file:///etc/hostname", "*", ""},
        {"", "*", ""},
    };
    for (const Case& c : cases) {
        HttpRequest request = Http::Get(c.url);
        AwaitDone(request);
        if (c.error == "*")
            EXPECT_FALSE(request.error().empty()) << c.url;
        else
            EXPECT_EQ(request.error(), c.error) << c.url;
        EXPECT_EQ(request.text(), c.text) << c.url;
    }
}

// The same call serves both kinds of body: one that does not decode leaves texture() null.
TEST_F(HttpTest, BodyDecodesAsImageWhenItIsOne) {
    HttpServer server;
    server.Route("/pic.png",
                 {200, FileBytes(testing_support::FixturePath("content/images/Stars_1.png")), ""});
    server.Route("/text", {200, "not a picture", ""});
    HttpRequest picture = Http::Get(server.Url("/pic.png"));
    HttpRequest text = Http::Get(server.Url("/text"));
    AwaitDone(picture);
    AwaitDone(text);
    ASSERT_NE(picture.texture(), nullptr);
    // The same picture loaded from the content gives the expected pixels, so the test needs no
    // copy of them.
    const Image* stars = engine_->content.resources->LoadImage("Stars_1");
    EXPECT_EQ(picture.texture()->width, stars->width);
    EXPECT_EQ(picture.texture()->rgba, stars->rgba);
    EXPECT_EQ(text.texture(), nullptr);
    // A request that was never started counts as done and has no texture, so code may poll an
    // empty handle.
    EXPECT_EQ(HttpRequest().texture(), nullptr);
    EXPECT_TRUE(HttpRequest().IsDone());
}

// The server built with true accepts the request and does not answer, so nothing but the engine's
// end can finish it this early.
TEST_F(HttpTest, RequestsStillRunningAreCancelledWithTheEngine) {
    HttpServer silent(true);
    HttpRequest request = Http::Get(silent.Url("/"));
    EXPECT_FALSE(request.IsDone());
    engine_.reset();
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(request.error().empty());
}

TEST_F(HttpTest, GetGivesUpAfterItsTimeOut) {
    HttpServer silent(true);
    // Far below the 8 seconds AwaitDone allows, so the request's own time-out ends the wait.
    SetSetting("httpTimeoutSeconds", 0.2);
    HttpRequest request = Http::Get(silent.Url("/"));
    AwaitDone(request);
    EXPECT_NE(request.error().find("timed out"), std::string::npos) << request.error();
}

// Takes the address by value because the coroutine goes on after the call has returned, when a
// temporary string would be gone. The two pointers must stay valid until it finishes, since it
// writes to them after the wait.
Routine Fetch(std::string url, std::string* text, std::int64_t* frame) {
    HttpRequest request = Http::Get(url);
    co_await request;
    *text = request.text();
    *frame = Time::frameCount();
}

// In a script every reply arrives in the frame after its request, however fast or slow the
// network is, so two runs of a script agree.
TEST_F(HttpTest, AScriptGetsEveryReplyInTheFrameAfterItsRequest) {
    HttpServer server;
    server.Route("/", {200, "hello", ""});
    testing_support::ResetSharedValues();
    // Hands the fixture's engine to the simulator, together with the curl backend set on it;
    // engine_ is empty from here on.
    auto sim = std::make_unique<Simulator>(std::move(engine_));
    sim->Open("level_3");
    for (int round = 0; round < 5; ++round) {
        GameObject& holder = sim->engine().CreateObject("Holder");
        Component& c = holder.AddComponent<Component>();
        std::string text;
        // Starts at a value no round can expect, so a coroutine that did not finish fails the
        // check.
        std::int64_t frame = -1;
        // Read before the coroutine starts, as the request is made in that same frame. If it is
        // asked in frame 100, the reply must be seen in frame 101; the three frames run below
        // leave a margin.
        const std::int64_t asked = sim->engine().timeState.frameCount;
        c.StartCoroutine(Fetch(server.Url("/"), &text, &frame));
        sim->RunFrames(3);
        EXPECT_EQ(text, "hello");
        EXPECT_EQ(frame, asked + 1);
    }
}

// The status decides, not the body: a 204 without content passes, and a redirect is judged by the
// answer at its end.
TEST_F(HttpTest, ProbeSucceedsOnlyOnASuccessfulAnswer) {
    HttpServer server;
    server.Route("/ok", {200, "a page", ""});
    server.Route("/empty", {204, "", ""});
    server.Route("/moved", {302, "", "/ok"});
    server.Route("/broken", {500, "", ""});
    struct Case {
        std::string url;
        bool reachable;
    } cases[] = {
        {server.Url("/ok"), true},
        {server.Url("/empty"), true},
        {server.Url("/moved"), true},
        {server.Url("/missing"), false},
        {server.Url("/broken"), false},
        {"http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/", false},
        {"http://no-such-host.invalid/", false},
        {"ftp://127.0.0.1/", false},
    };
    SetSetting("probeTimeoutSeconds", 2);
    // The probes run one after another, so the record keeps the order of the table and its first
    // entry is "/ok". Each case adds one entry, the redirected and the failed ones included.
    for (const Case& c : cases) EXPECT_EQ(Reachable(c.url), c.reachable) << c.url;
    EXPECT_EQ(HttpState()["probes"].size(), std::size(cases));
    EXPECT_EQ(HttpState()["probes"][0],
              (nlohmann::json{{"url", server.Url("/ok")}, {"reachable", true}}));
}

TEST_F(HttpTest, ProbeOfAServerThatNeverAnswersEndsAtTheTimeOut) {
    HttpServer silent(true);
    SetSetting("probeTimeoutSeconds", 0.5);
    HttpRequest waiting = Http::Probe(silent.Url("/"));
    // The record has three states: null while the probe runs, then true or false.
    EXPECT_EQ(HttpState()["probes"][0]["reachable"], nullptr) << "no answer yet";
    const double seconds = SecondsToGiveUp(silent.Url("/"));
    // Slightly less than the half second set, to allow for the grain of timers; the upper bound is
    // loose for a busy machine.
    EXPECT_GE(seconds, 0.45);
    EXPECT_LT(seconds, 2.5) << "the probe must not wait past its time-out";
}

// Text in place of a number is logged and does not disable the limit: the default of five seconds
// applies, and the bounds of 4.9 and 7 enclose it.
TEST_F(HttpTest, ProbeTimeOutDefaultsToFiveSecondsAndBadSettingsAreReported) {
    HttpServer silent(true);
    SetSetting("probeTimeoutSeconds", "soon");
    const double seconds = SecondsToGiveUp(silent.Url("/"));
    EXPECT_GE(seconds, 4.9);
    EXPECT_LT(seconds, 7);
    EXPECT_TRUE(engine_->log.Contains("setting \"probeTimeoutSeconds\" must be a number"));
}

// The largest float is about 3.4e38, so 1e39 is a valid JSON number that does not fit. The
// caller's own default, 30 here, is returned.
TEST_F(HttpTest, TimeOutBeyondTheFloatRangeIsReportedAndTheDefaultKept) {
    SetSetting("httpTimeoutSeconds", 1e39);
    EXPECT_EQ(Settings::GetFloat("httpTimeoutSeconds", 30), 30);
    EXPECT_TRUE(engine_->log.Contains(
        "setting \"httpTimeoutSeconds\" must be a number within the float range"));
}

}  // namespace

namespace {

// With a limit of 1000 bytes, 900 pass whole and 5000 fail. A body cut off at the limit is
// dropped, not handed over in part.
TEST_F(HttpTest, ABodyPastItsLimitStopsTheTransferAndFails) {
    HttpServer server;
    server.Route("/small", {200, std::string(900, 'x'), ""});
    server.Route("/big", {200, std::string(5000, 'x'), ""});
    SetSetting("httpMaxBodyBytes", 1000);
    HttpRequest small = Http::Get(server.Url("/small"), HttpBody::Text);
    HttpRequest big = Http::Get(server.Url("/big"));
    AwaitDone(small);
    AwaitDone(big);
    EXPECT_EQ(small.error(), "");
    EXPECT_EQ(small.text().size(), 900u);
    EXPECT_EQ(big.error(), TooLargeError(1000));
    EXPECT_TRUE(big.text().empty());
    EXPECT_EQ(big.texture(), nullptr);
    // Without the setting, a text reply may hold less than a picture.
    engine_->content.settings["settings"].erase("httpMaxBodyBytes");
    EXPECT_LT(MaxBodyBytes(HttpBody::Text), MaxBodyBytes(HttpBody::Picture));
}

// The host decides, not the text at the start: any 127.x.y.z counts, but "127.0.0.1.example.com"
// is a name like any other, and before an "@" the address is just a user name. With a backslash,
// parsers may disagree on the host, so it does not count. Scheme and name ignore case.
TEST(HttpAddresses, OnlyThisMachineCountsAsLoopback) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8080/feed", true},
        {"https://127.200.3.4/", true},
        {"http://localhost/x", true},
        {"HTTP://LOCALHOST:99", true},
        {"http://[::1]:8080/", true},
        {"http://www.google.com", false},
        {"https://promo.roadhauler.example/feed.txt", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://evil.example\\@127.0.0.1/", false},
        {"http://128.0.0.1/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
    };
    for (const auto& [url, loopback] : cases) EXPECT_EQ(IsLoopbackUrl(url), loopback) << url;
}

// A refusal is complete when the call returns, so there is nothing to wait for. Get and Probe
// share one list, in the order they were asked.
TEST_F(HttpTest, HeadlessRequestsOutsideThisMachineAreRefusedAndRecorded) {
    HttpRequest request = Http::Get("http://www.google.com/");
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.error(), kRefusedError);
    HttpRequest check = Http::Probe("https://promo.roadhauler.example/feed.txt");
    EXPECT_TRUE(check.IsDone()) << "refused before anything is asked";
    EXPECT_EQ(check.error(), kRefusedError);
    EXPECT_EQ(
        HttpState()["refused"],
        nlohmann::json({"http://www.google.com/", "https://promo.roadhauler.example/feed.txt"}));
}

// The gate sees each hop before curl does: a name is refused before anything resolves it, an
// address off the machine before anything connects to it, and both are recorded.
TEST_F(HttpTest, ALoopbackRedirectCannotLeadOffTheMachine) {
    HttpServer server;
    server.Route("/to-name", {302, "", "http://promo.roadhauler.example/feed"});
    server.Route("/to-address", {301, "", "http://192.0.2.1/feed"});
    server.Route("/twice", {307, "", "/to-name"});
    server.Route("/to-localhost", {302, "", "http://localhost:1/"});
    const std::pair<const char*, const char*> cases[] = {
        {"/to-name", "http://promo.roadhauler.example/feed"},
        {"/to-address", "http://192.0.2.1/feed"},
        {"/twice", "http://promo.roadhauler.example/feed"},
    };
    for (const auto& [path, refused] : cases) {
        // A new engine for each case empties the list of refused addresses; the server does not
        // belong to the engine and keeps its routes.
        SetUp();
        HttpRequest request = Http::Get(server.Url(path));
        HttpRequest check = Http::Probe(server.Url(path));
        AwaitDone(request);
        AwaitDone(check);
        EXPECT_EQ(request.error(), kRefusedError) << path;
        EXPECT_EQ(check.error(), kRefusedError) << path;
        // The address appears twice, once for the Get and once for the Probe. For "/twice" it is
        // the last hop that is recorded, not the local one on the way.
        EXPECT_EQ(HttpState()["refused"], nlohmann::json({refused, refused})) << path;
    }
    // Whatever comes of connecting to that port, the error must not be the gate's refusal.
    HttpRequest local = Http::Get(server.Url("/to-localhost"));
    AwaitDone(local);
    EXPECT_NE(local.error(), kRefusedError) << "localhost is this machine";
}

// A proxy named by the environment would carry the request off the machine: it is not used.
TEST_F(HttpTest, HeadlessRequestsGoThroughNoProxy) {
    HttpServer server, proxy;
    server.Route("/feed", {200, "direct", ""});
    // A client sends a proxy the whole address and not just the path, so the route is named by the
    // full URL. A request that did go through the proxy would get this text.
    proxy.Route(server.Url("/feed"), {200, "through the proxy", ""});
    for (const char* variable : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"})
        setenv(variable, proxy.Url().c_str(), 1);
    HttpRequest request = Http::Get(server.Url("/feed"));
    const bool reachable = Reachable(server.Url("/feed"));
    AwaitDone(request);
    // Cleared once both transfers are over, so that the variables hold for all of their run but do
    // not reach later tests in the same process.
    for (const char* variable : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"}) unsetenv(variable);
    EXPECT_EQ(request.text(), "direct");
    EXPECT_TRUE(reachable);
    EXPECT_TRUE(proxy.requests().empty());
}

}  // namespace
