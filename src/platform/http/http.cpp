// The HTTP service that every backend shares: body limits, which addresses are this machine,
// the requests made and refused; the backend (curl, fetch, scripted) carries the transfers.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/http/http_backend.h"

namespace platform {

std::size_t MaxBodyBytes(HttpBody kind) {
    // The setting can only lower the limit: 1000 caps both kinds, while 300000 caps pictures but
    // leaves text at 262144. Unset (0), below 1 or NaN fails the range check, which also keeps
    // such values out of the cast to size_t.
    const std::size_t limit = kind == HttpBody::Text ? kMaxTextBodyBytes : kMaxPictureBodyBytes;
    const float setting = Settings::GetFloat("httpMaxBodyBytes", 0);
    return setting >= 1 && setting < float(limit) ? std::size_t(setting) : limit;
}

std::string TooLargeError(std::size_t limit) {
    return "The reply is larger than " + std::to_string(limit) + " bytes";
}

namespace {

// Wants all four parts written out, so a short form such as "127.1" ends with parts at 2 and is
// not taken as loopback.
bool IsLoopbackIpv4(std::string_view host) {
    int parts = 0;
    int first = -1;
    // The test is <= so that a trailing dot still yields one more, empty part: "127.0.0.1." comes
    // back with begin equal to the size and is rejected, as is an empty host.
    for (std::size_t begin = 0; begin <= host.size(); ++parts) {
        std::size_t end = std::min(host.find('.', begin), host.size());
        std::string_view part = host.substr(begin, end - begin);
        int value = -1;
        auto [rest, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops quietly at the first character it can't read, so rest must have reached
        // the part's end; "12a" fails here.
        if (part.empty() || part.size() > 3 || ec != std::errc() ||
            rest != part.data() + part.size() || value > 255)
            return false;
        if (parts == 0) first = value;
        begin = end + 1;
    }
    return parts == 4 && first == 127;
}

}  // namespace

bool IsLoopbackUrl(std::string_view url) {
    // The views below point into this copy, so it has to outlive them.
    std::string lower(url);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::string_view rest = lower;
    if (rest.starts_with("http://"))
        rest.remove_prefix(7);
    else if (rest.starts_with("https://"))
        rest.remove_prefix(8);
    else
        return false;
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Anything a URL parser might read differently from us counts as elsewhere.
    if (authority.find_first_of("@\\%") != std::string_view::npos) return false;
    std::string_view host = authority;
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        // After the bracket only a port may follow: "[::1]:8080" passes, "[::1]x" does not.
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return false;
        return host.substr(0, close + 1) == "[::1]";
    }
    // Drops a port, "localhost:8080" becoming "localhost"; without a colon the whole host stays.
    host = host.substr(0, host.find(':'));
    return host == "localhost" || IsLoopbackIpv4(host);
}

namespace {

constexpr float kRequestTimeoutSeconds = 30;
constexpr float kProbeTimeoutSeconds = 5;

long TimeoutMs(const char* setting, float fallback) {
    float seconds = Settings::GetFloat(setting, fallback);
    // Written as a negation so that NaN, which fails every comparison, also takes the fallback.
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = fallback;
    // Never rounds down to 0, which curl reads as no time-out at all: 0.0001 s gives 1 ms.
    return std::max(1L, std::lround(double(seconds) * 1000.0));
}

}  // namespace

const std::string& HttpRequest::url() const {
    // The accessors return references, so the answer for a request without a transfer needs static
    // storage.
    static const std::string none;
    return transfer_ ? transfer_->url : none;
}

bool HttpRequest::IsDone() const {
    if (!transfer_) return true;
    // The backend is held weakly, so a request that outlives it just reports the state it was left
    // in.
    if (!transfer_->done && transfer_->pumpOnPoll)
        if (auto backend = transfer_->backend.lock()) backend->Pump();
    // TakeImage runs only once the transfer is done, because Finish is what hands the body to the
    // decoder.
    return transfer_->done && transfer_->TakeImage();
}

const std::string& HttpRequest::error() const {
    static const std::string notMade = "The request was never made";
    return transfer_ ? transfer_->error : notMade;
}

const std::string& HttpRequest::text() const {
    static const std::string none;
    return transfer_ ? transfer_->body : none;
}

const Image* HttpRequest::texture() const {
    // IsDone also fetches the decoded image, so asking for the texture can move the request on.
    // The pointer reaches into the shared transfer and lasts no longer than it.
    if (!IsDone() || !transfer_ || !transfer_->error.empty()) return nullptr;
    return transfer_->image ? &*transfer_->image : nullptr;
}

const std::string& HttpRequest::imageNote() const {
    static const std::string none;
    return IsDone() && transfer_ ? transfer_->imageNote : none;
}

HttpService::HttpService(std::shared_ptr<HttpBackend> backend, bool loopbackOnly)
    : gate_(std::make_shared<HttpGate>(HttpGate{loopbackOnly, {}})),
      pictures_(std::make_shared<ImageDecoder>()),
      backend_(std::move(backend)) {}
HttpService::~HttpService() = default;

bool HttpService::loopbackOnly() const {
    return gate_->loopbackOnly;
}

void HttpService::SetBackend(std::shared_ptr<HttpBackend> backend) {
    // Transfers hold their backend weakly, so dropping the last owner here ends it; the curl one
    // then finishes its active transfers as cancelled.
    backend_ = std::move(backend);
}

void HttpService::SettleEachFrame(bool settle) {
    settleEachFrame_ = settle;
}

void HttpService::BeginFrame() {
    if (!settleEachFrame_) return;
    // Settling comes first, since finishing transfers is what submits pictures; the other way
    // round, the wait could miss them.
    backend_->Settle();
    // Decoded pictures too come in the frame after their request, however slow the decoding.
    pictures_->WaitIdle();
}

void HttpService::HoldPictures(bool held) {
    pictures_->Hold(held);
}

void HttpService::WaitForPictures() {
    pictures_->WaitIdle();
}

HttpRequest HttpService::Start(const std::string& url, bool probe, std::size_t maxBodyBytes,
                               long timeoutMs, std::optional<PictureBounds> picture) {
    auto t = std::make_shared<HttpTransfer>();
    t->url = url;
    t->probe = probe;
    if (picture) {
        t->decoder = pictures_;
        t->bounds = *picture;
    }
    // Shared with the service, so a redirect refused later lands in the same list that DumpState
    // writes.
    t->gate = gate_;
    t->backend = backend_;
    t->maxBodyBytes = maxBodyBytes;
    // Kept before the gate is asked, so a refused probe still shows up in the state dump.
    if (probe) probes_.push_back(t);
    if (!gate_->Allows(url)) {
        t->Finish(kRefusedError);
        return HttpRequest(std::move(t));
    }
    // A script's frames wait for the network at their start instead.
    t->pumpOnPoll = !settleEachFrame_;
    // pumpOnPoll must be set by now, as the curl backend reads it inside Start to decide whether
    // to pump at once.
    backend_->Start(t, timeoutMs);
    return HttpRequest(std::move(t));
}

HttpRequest HttpService::Get(const std::string& url, HttpBody kind, PictureBounds bounds) {
    // Records refused addresses too; probes are listed separately.
    requested_.push_back(url);
    return Start(url, false, MaxBodyBytes(kind),
                 TimeoutMs("httpTimeoutSeconds", kRequestTimeoutSeconds),
                 kind == HttpBody::Picture ? std::optional(bounds) : std::nullopt);
}

HttpRequest HttpService::Probe(const std::string& url) {
    return Start(url, true, 0, TimeoutMs("probeTimeoutSeconds", kProbeTimeoutSeconds),
                 std::nullopt);
}

void HttpService::DumpState(nlohmann::json& state) const {
    nlohmann::json probes = nlohmann::json::array();
    for (const auto& p : probes_)
        probes.push_back(
            {{"url", p->url},
             {"reachable", p->done ? nlohmann::json(p->error.empty()) : nlohmann::json()}});
    state["http"] = {{"requests", requested_}, {"probes", probes}, {"refused", gate_->refused}};
}

namespace Http {

namespace {

HttpRequest WithoutService(const std::string& url) {
    auto t = std::make_shared<HttpTransfer>();
    t->url = url;
    // No decoder or gate is set, and the error keeps Finish from going further; callers see an
    // ordinary failed request.
    t->Finish("There is no network service");
    return HttpRequest(std::move(t));
}

}  // namespace

HttpRequest Get(const std::string& url, HttpBody kind, PictureBounds bounds) {
    if (auto* service = Engine::Current().services.Get<HttpService>())
        return service->Get(url, kind, bounds);
    return WithoutService(url);
}

HttpRequest Probe(const std::string& url) {
    if (auto* service = Engine::Current().services.Get<HttpService>()) return service->Probe(url);
    return WithoutService(url);
}

}  // namespace Http

}  // namespace platform
