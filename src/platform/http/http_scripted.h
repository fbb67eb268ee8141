#pragma once
// An HTTP backend that a test answers: each address gets a reply (a status and body, a
// redirect, a failure such as a refused connection, or no answer at all), after a delay counted
// in the engine's frames or its unscaled seconds. The transfers go through the service as curl's
// do, so the game's paths for a reply (feed, picture, probe, redirects, time-outs) run the same,
// without a server and on the engine's own clock:
//
//   ScriptedHttp& net = UseScriptedHttp(engine);
//   net.Answer("http://127.0.0.1/feed", ScriptedReply::Ok("a,b").AfterFrames(2));
//   net.Answer("http://127.0.0.1/p.png", ScriptedReply::Silent());  // times out
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/http_backend.h"

namespace platform {

struct ScriptedReply {
    int status = 200;
    std::string body;
    std::string location;  // a redirect's target (absolute, or a path on the same origin)
    int delayFrames = 0;   // frames after the request's before the reply arrives
    double delaySeconds = 0;
    // Non-empty: the connection fails with this text, as curl words it.
    std::string failure;
    // The connection is taken and never answered: the request ends at its time-out.
    bool silent = false;

    static ScriptedReply Ok(std::string body = {});
    static ScriptedReply Status(int status, std::string body = {});
    static ScriptedReply Redirect(std::string location, int status = 302);
    static ScriptedReply Refused();
    static ScriptedReply LookupFails();
    static ScriptedReply Silent();
    ScriptedReply AfterFrames(int frames) const;
    ScriptedReply AfterSeconds(double seconds) const;
};

class ScriptedHttp : public HttpBackend {
  public:
    // `clock`: the engine's, which the delays and time-outs follow. A redirect goes where the
    // transfer's gate lets it, as with curl.
    explicit ScriptedHttp(const TimeState& clock);
    ~ScriptedHttp() override;  // what is still in flight fails as cancelled

    // Replies to every later request of `url` (the whole address, query included). An address
    // without a reply answers 404, as a server answers a path it has no page for.
    void Answer(const std::string& url, ScriptedReply reply);

    struct Request {
        std::string url;
        bool probe = false;
        long timeoutMs = 0;
        std::int64_t frame = 0;
    };
    // Every request that reached the network, in order, each hop of a redirect on its own.
    const std::vector<Request>& requests() const { return requests_; }
    std::vector<std::string> requestedUrls() const;

    void Start(const std::shared_ptr<HttpTransfer>& transfer, long timeoutMs) override;
    void Pump() override;
    // The frame cannot wait for a scripted reply: its delay follows the engine's clock, so
    // settling delivers what is due by now.
    void Settle() override { Pump(); }

  private:
    struct InFlight {
        std::shared_ptr<HttpTransfer> transfer;
        std::string url;  // the hop being asked, after any redirects
        long timeoutMs = 0;
        double startSeconds = 0;  // of the whole transfer: its time-out counts from there
        std::int64_t hopFrame = 0;
        double hopSeconds = 0;
        int redirects = 0;
    };

    const ScriptedReply& ReplyTo(const std::string& url) const;
    void Record(const std::string& url, bool probe, long timeoutMs);
    // Follows a redirect from `from` to `location`; empty, with `why`, where it may not go.
    std::string RedirectTarget(const HttpTransfer& transfer, const std::string& from,
                               const std::string& location, int redirects, std::string& why) const;
    // True once `flight` is done.
    bool Advance(InFlight& flight);

    const TimeState& clock_;
    std::map<std::string, ScriptedReply> replies_;
    std::vector<Request> requests_;
    std::vector<InFlight> active_;
};

// Puts a scripted backend under `engine`'s HTTP service and returns it.
ScriptedHttp& UseScriptedHttp(Engine& engine);

}  // namespace platform
