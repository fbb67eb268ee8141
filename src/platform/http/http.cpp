#include <algorithm>
#include <cmath>

#include "platform/http/http_backend.h"

namespace platform {

namespace {

constexpr float kRequestTimeoutSeconds = 30;
constexpr float kProbeTimeoutSeconds = 5;

long TimeoutMs(const char* setting, float fallback) {
    float seconds = Settings::GetFloat(setting, fallback);
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = fallback;
    return std::max(1L, std::lround(double(seconds) * 1000.0));
}

}  // namespace

const std::string& HttpRequest::url() const {
    static const std::string none;
    return transfer_ ? transfer_->url : none;
}

bool HttpRequest::IsDone() const {
    if (!transfer_) return true;
    if (!transfer_->done)
        if (auto backend = transfer_->backend.lock()) PumpTransfers(*backend);
    return transfer_->done;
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
    if (!transfer_ || !transfer_->done || !transfer_->error.empty()) return nullptr;
    if (!transfer_->image) {
        std::string reason;
        transfer_->image = DecodeImage(
            transfer_->url,
            std::vector<unsigned char>(transfer_->body.begin(), transfer_->body.end()), reason);
    }
    return *transfer_->image ? &**transfer_->image : nullptr;
}

HttpService::HttpService() : backend_(MakeHttpBackend()) {}
HttpService::~HttpService() = default;

HttpRequest HttpService::Get(const std::string& url) {
    requested_.push_back(url);
    auto t = std::make_shared<HttpTransfer>();
    t->url = url;
    t->backend = backend_;
    StartTransfer(*backend_, t, TimeoutMs("httpTimeoutSeconds", kRequestTimeoutSeconds));
    return HttpRequest(std::move(t));
}

bool HttpService::Probe(const std::string& url) {
    bool reachable = ProbeUrl(url, TimeoutMs("probeTimeoutSeconds", kProbeTimeoutSeconds));
    probes_.push_back({{"url", url}, {"reachable", reachable}});
    return reachable;
}

void HttpService::DumpState(nlohmann::json& state) const {
    state["http"] = {{"requests", requested_}, {"probes", probes_}};
}

namespace Http {

HttpRequest Get(const std::string& url) {
    if (auto* service = Engine::Current().GetSubsystem<HttpService>()) return service->Get(url);
    auto t = std::make_shared<HttpTransfer>();
    t->url = url;
    t->Finish("There is no network service");
    return HttpRequest(std::move(t));
}

bool Probe(const std::string& url) {
    auto* service = Engine::Current().GetSubsystem<HttpService>();
    return service && service->Probe(url);
}

}  // namespace Http

}  // namespace platform
