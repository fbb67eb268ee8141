#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/http/http.h"
#include "platform/resources/resources.h"

namespace platform {

// One GET in flight or finished. Only the main thread touches it.
struct HttpTransfer {
    std::string url;
    bool done = false;
    std::string error;
    std::string body;
    std::optional<std::optional<Image>> image;  // decoded on first ask
    std::weak_ptr<HttpService::Backend> backend;
    std::size_t maxBodyBytes = kMaxPictureBodyBytes;
    bool tooLarge = false;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

constexpr float kRequestTimeoutSeconds = 30;
constexpr float kProbeTimeoutSeconds = 5;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long TimeoutMs(const char* setting, float fallback) {
    float seconds = Settings::GetFloat(setting, fallback);
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = fallback;
    return std::max(1L, std::lround(double(seconds) * 1000.0));
}

// What every request shares: the address, the time-out, and the limits on where it may go.
// Addresses can come from a server's reply, so nothing but http and https is fetched.
void Configure(CURL* easy, const std::string& url, long timeoutMs) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "RoadHauler");
}

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    if (size * count > t->maxBodyBytes - t->body.size()) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, size * count);
    return size * count;
}

// Headless runs reach this machine only. The address is checked again at every connection, so
// that a redirect cannot lead elsewhere.
curl_socket_t OpenLoopbackSocket(void*, curlsocktype, curl_sockaddr* address) {
    bool loopback = false;
    if (address->family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
        loopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    } else if (address->family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
        loopback = IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    if (!loopback) return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype, address->protocol);
}

void KeepToLoopback(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenLoopbackSocket);
}

std::string ErrorOf(CURLcode result, const char* detail) {
    return *detail ? std::string(detail) : std::string(curl_easy_strerror(result));
}

std::string StatusError(CURL* easy) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status >= 400 ? "HTTP " + std::to_string(status) : std::string();
}

}  // namespace

struct HttpService::Backend {
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<HttpTransfer>> active;
    bool loopbackOnly = true;
    bool settleEachFrame = false;

    Backend() {
        InitCurlOnce();
        multi = curl_multi_init();
    }
    ~Backend() {
        for (auto& t : active) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            t->easy = nullptr;
            t->done = true;
            t->error = "The request was cancelled";
        }
        curl_multi_cleanup(multi);
    }

    void Start(const std::shared_ptr<HttpTransfer>& t, long timeoutMs) {
        t->easy = curl_easy_init();
        if (!t->easy) {
            t->done = true;
            t->error = "Out of memory";
            return;
        }
        Configure(t->easy, t->url, timeoutMs);
        if (loopbackOnly) KeepToLoopback(t->easy);
        // A declared length past the limit is refused before any of the body arrives.
        curl_easy_setopt(t->easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->maxBodyBytes));
        curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(t->easy, CURLOPT_ERRORBUFFER, t->errorText);
        curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(multi, t->easy);
        active.push_back(t);
        if (!settleEachFrame) Pump();
    }

    // Waits for every transfer in flight; each has its time-out, so the wait ends.
    void Settle() {
        while (!active.empty()) {
            Pump();
            if (!active.empty()) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }

    // Moves every transfer on as far as it can go without waiting.
    void Pump() {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            HttpTransfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            CURLcode result = msg->data.result;
            t->error = result == CURLE_OK ? StatusError(t->easy) : ErrorOf(result, t->errorText);
            if (t->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                t->error = TooLargeError(t->maxBodyBytes);
                t->body.clear();
                t->body.shrink_to_fit();
            }
            t->done = true;
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            t->easy = nullptr;
            std::erase_if(active, [t](const auto& a) { return a.get() == t; });
        }
    }
};

const std::string& HttpRequest::url() const {
    static const std::string none;
    return transfer_ ? transfer_->url : none;
}

bool HttpRequest::IsDone() const {
    if (!transfer_) return true;
    if (!transfer_->done)
        if (auto backend = transfer_->backend.lock(); backend && !backend->settleEachFrame)
            backend->Pump();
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

HttpService::HttpService(bool loopbackOnly)
    : loopbackOnly_(loopbackOnly), backend_(std::make_shared<Backend>()) {
    backend_->loopbackOnly = loopbackOnly;
}
HttpService::~HttpService() = default;

void HttpService::SettleEachFrame(bool settle) {
    backend_->settleEachFrame = settle;
}

void HttpService::BeginFrame() {
    if (backend_->settleEachFrame) backend_->Settle();
}

bool HttpService::Allowed(const std::string& url) {
    if (!loopbackOnly_ || IsLoopbackUrl(url)) return true;
    refused_.push_back(url);
    return false;
}

HttpRequest HttpService::Get(const std::string& url, HttpBody kind) {
    requested_.push_back(url);
    auto t = std::make_shared<HttpTransfer>();
    t->url = url;
    t->backend = backend_;
    if (!Allowed(url)) {
        t->done = true;
        t->error = "Refused: only this machine's addresses are reached here";
        return HttpRequest(std::move(t));
    }
    t->maxBodyBytes = MaxBodyBytes(kind);
    backend_->Start(t, TimeoutMs("httpTimeoutSeconds", kRequestTimeoutSeconds));
    return HttpRequest(std::move(t));
}

namespace {

struct ProbeState {
    CURL* easy = nullptr;
    long status = 0;
    bool answered = false;
};

// Called for each line of a response head. At the end of the final head (not an interim 1xx,
// not a redirect that is being followed) the answer is known, and the transfer stops there.
size_t OnProbeHeader(char* data, size_t size, size_t count, void* user) {
    auto* p = static_cast<ProbeState*>(user);
    size_t length = size * count;
    bool endOfHead = length == 0 || data[0] == '\r' || data[0] == '\n';
    if (!endOfHead) return length;
    long status = 0;
    curl_easy_getinfo(p->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || (status >= 300 && status < 400)) return length;
    p->status = status;
    p->answered = true;
    return 0;
}

size_t RefuseBody(char*, size_t, size_t, void*) {
    return 0;
}

}  // namespace

bool HttpService::Probe(const std::string& url) {
    CURL* easy = Allowed(url) ? curl_easy_init() : nullptr;
    bool reachable = false;
    if (easy) {
        ProbeState state{easy};
        Configure(easy, url, TimeoutMs("probeTimeoutSeconds", kProbeTimeoutSeconds));
        if (loopbackOnly_) KeepToLoopback(easy);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnProbeHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, RefuseBody);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        reachable = state.answered && state.status >= 200 && state.status < 300;
    }
    probes_.push_back({{"url", url}, {"reachable", reachable}});
    return reachable;
}

void HttpService::DumpState(nlohmann::json& state) const {
    state["http"] = {{"requests", requested_}, {"probes", probes_}, {"refused", refused_}};
}

namespace Http {

HttpRequest Get(const std::string& url, HttpBody kind) {
    if (auto* service = Engine::Current().GetSubsystem<HttpService>())
        return service->Get(url, kind);
    auto t = std::make_shared<HttpTransfer>();
    t->url = url;
    t->done = true;
    t->error = "There is no network service";
    return HttpRequest(std::move(t));
}

bool Probe(const std::string& url) {
    auto* service = Engine::Current().GetSubsystem<HttpService>();
    return service && service->Probe(url);
}

}  // namespace Http

}  // namespace platform
