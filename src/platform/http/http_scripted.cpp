/*
 * Plays a server's replies from a table keyed by address. Start records a request and puts it in
 * flight; Pump moves the flights on until a reply, a failure or the time-out finishes each
 * transfer. Delays are measured on the clock given at construction, so a delayed reply needs that
 * clock to move and a Pump after it. A redirect keeps its flight and asks the next address under
 * the same time-out.
 */
#include "platform/http/http_scripted.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/core/engine.h"

namespace platform {

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for a negative char, which a UTF-8
    // byte can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool IsWebAddress(const std::string& url) {
    const std::string lower = Lower(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

// "http://host:port" of a web address.
std::string Origin(const std::string& url) {
    // The search starts after "://", or the scheme's own slashes would end the origin. It relies
    // on an address that IsWebAddress has passed.
    return url.substr(0, url.find_first_of("/?#", url.find("://") + 3));
}

// The address up to the last "/" of its path ("http://host/a/" for "http://host/a/b?c").
std::string Directory(const std::string& url) {
    const std::string origin = Origin(url);
    std::string path = url.substr(origin.size());
    // The query goes first, so a slash inside it is not taken for the path's: "/a/b?c=/d" becomes
    // "/a/b", then "/a/".
    path = path.substr(0, path.find_first_of("?#"));
    return origin + (path.empty() ? "/" : path.substr(0, path.rfind('/') + 1));
}

std::string TimeoutError(long timeoutMs) {
    return "Operation timed out after " + std::to_string(timeoutMs) +
           " milliseconds with 0 bytes received";
}

// A 3xx without a location counts as a final reply: a GET succeeds with it, a probe fails.
bool IsRedirect(const ScriptedReply& reply) {
    return reply.status >= 300 && reply.status < 400 && !reply.location.empty();
}

}  // namespace

ScriptedReply ScriptedReply::Ok(std::string body) {
    return Status(200, std::move(body));
}

ScriptedReply ScriptedReply::Status(int status, std::string body) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::Redirect(std::string location, int status) {
    ScriptedReply reply = Status(status);
    reply.location = std::move(location);
    return reply;
}

ScriptedReply ScriptedReply::Refused() {
    ScriptedReply reply;
    reply.failure = "Couldn't connect to server";
    return reply;
}

ScriptedReply ScriptedReply::LookupFails() {
    ScriptedReply reply;
    reply.failure = "Could not resolve host";
    return reply;
}

ScriptedReply ScriptedReply::Silent() {
    ScriptedReply reply;
    reply.silent = true;
    return reply;
}

ScriptedReply ScriptedReply::AfterFrames(int frames) const {
    ScriptedReply reply = *this;
    reply.delayFrames = frames;
    return reply;
}

ScriptedReply ScriptedReply::AfterSeconds(double seconds) const {
    ScriptedReply reply = *this;
    reply.delaySeconds = seconds;
    return reply;
}

ScriptedHttp::ScriptedHttp(const TimeState& clock) : clock_(clock) {}

ScriptedHttp::~ScriptedHttp() {
    for (InFlight& flight : active_) flight.transfer->Finish("The request was cancelled");
}

// A second answer for an address replaces the first. Advance looks the reply up at each pump, so
// requests already in flight see the new one too.
void ScriptedHttp::Answer(const std::string& url, ScriptedReply reply) {
    replies_[url] = std::move(reply);
}

std::vector<std::string> ScriptedHttp::requestedUrls() const {
    std::vector<std::string> urls;
    for (const Request& r : requests_) urls.push_back(r.url);
    return urls;
}

const ScriptedReply& ScriptedHttp::ReplyTo(const std::string& url) const {
    // Static because the function returns a reference, which must outlive the call.
    static const ScriptedReply notFound = ScriptedReply::Status(404, "not found");
    auto it = replies_.find(url);
    return it == replies_.end() ? notFound : it->second;
}

void ScriptedHttp::Record(const std::string& url, bool probe, long timeoutMs) {
    requests_.push_back({url, probe, timeoutMs, clock_.frameCount});
}

std::string ScriptedHttp::RedirectTarget(const HttpTransfer& transfer, const std::string& from,
                                         const std::string& location, int redirects,
                                         std::string& why) const {
    // `redirects` counts the hops already followed, so exactly kMostRedirects are allowed. This
    // also ends a loop of addresses that redirect to each other without delay.
    if (redirects >= kMostRedirects) {
        why = "Maximum (" + std::to_string(kMostRedirects) + ") redirects followed";
        return {};
    }
    // An absolute address, a path on the same origin, or one beside the page that redirects.
    std::string target;
    if (location.find(':') < location.find('/'))
        target = location;
    else if (location.starts_with('/'))
        target = Origin(from) + location;
    else
        target = Directory(from) + location;
    if (!IsWebAddress(target)) {
        why = "Redirected to an address that is not http or https: " + location;
        return {};
    }
    if (!transfer.MayGo(target)) {
        why = kRefusedError;
        return {};
    }
    return target;
}

void ScriptedHttp::Start(const std::shared_ptr<HttpTransfer>& transfer, long timeoutMs) {
    if (!IsWebAddress(transfer->url)) {
        transfer->Finish("Only http and https addresses are fetched");
        return;
    }
    // Recorded only after the scheme check, so a refused address never shows among the requests.
    Record(transfer->url, transfer->probe, timeoutMs);
    active_.push_back({transfer, transfer->url, timeoutMs, clock_.unscaledTime, clock_.frameCount,
                       clock_.unscaledTime, 0});
    if (transfer->pumpOnPoll) Pump();
}

// Takes as many hops as are due in one call. With a start at 10.0 s and two replies of 0.5 s each,
// a pump at 11.2 s delivers both, due at 10.5 and 11.0, if the time-out is longer than a second.
bool ScriptedHttp::Advance(InFlight& flight) {
    const double now = clock_.unscaledTime;
    const double timeoutAt = flight.startSeconds + double(flight.timeoutMs) / 1000.0;
    for (;;) {
        const ScriptedReply& reply = ReplyTo(flight.url);
        const double dueAt = flight.hopSeconds + reply.delaySeconds;
        // Both delays must have passed. The due time is compared with the time-out, not with now,
        // so a late pump still delivers a reply that came in time, while one due exactly at the
        // time-out loses to it.
        const bool due = !reply.silent &&
                         clock_.frameCount >= flight.hopFrame + reply.delayFrames &&
                         now + kTimeEpsilon >= dueAt && dueAt < timeoutAt - kTimeEpsilon;
        if (!due) {
            if (now + kTimeEpsilon < timeoutAt) return false;
            flight.transfer->Finish(TimeoutError(flight.timeoutMs));
            return true;
        }
        if (!reply.failure.empty()) {
            flight.transfer->Finish(reply.failure);
            return true;
        }
        if (!IsRedirect(reply)) {
            HttpTransfer& t = *flight.transfer;
            // A check succeeds on a 2xx alone, and reads no body.
            const bool failed =
                t.probe ? reply.status < 200 || reply.status >= 300 : reply.status >= 400;
            // The body is appended before Finish and whatever the status, so a failed GET keeps
            // its error page.
            if (!t.probe) t.Append(reply.body.data(), reply.body.size());
            t.Finish(failed ? "HTTP " + std::to_string(reply.status) : std::string());
            return true;
        }
        std::string why;
        std::string target =
            RedirectTarget(*flight.transfer, flight.url, reply.location, flight.redirects, why);
        if (target.empty()) {
            flight.transfer->Finish(why);
            return true;
        }
        flight.url = std::move(target);
        // Frame delays of the next hop count from the frame of this pump, unlike its seconds.
        flight.hopFrame = clock_.frameCount;
        flight.hopSeconds = dueAt;  // the next hop is asked as this reply comes
        ++flight.redirects;
        Record(flight.url, flight.transfer->probe, flight.timeoutMs);
    }
}

void ScriptedHttp::Pump() {
    // erase gives the next flight, so the iterator steps on only past one that stays.
    for (auto it = active_.begin(); it != active_.end();)
        it = Advance(*it) ? active_.erase(it) : it + 1;
}

ScriptedHttp& UseScriptedHttp(Engine& engine) {
    auto* service = engine.services.Get<HttpService>();
    if (!service) throw std::logic_error("the engine has no HTTP service");
    auto backend = std::make_shared<ScriptedHttp>(engine.timeState);
    service->SetBackend(backend);
    // The reference stays valid only while something holds the shared pointer handed to the
    // service.
    return *backend;
}

}  // namespace platform
