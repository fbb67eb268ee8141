#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/http/http_backend.h"

namespace platform {

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    // Past the body's limit the transfer stops at once.
    return static_cast<HttpTransfer*>(user)->Append(data, size * count) ? size * count : 0;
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

// A transfer with the curl handle that carries it.
struct CurlTransfer {
    std::shared_ptr<HttpTransfer> transfer;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
};

class CurlBackend : public HttpBackend {
  public:
    explicit CurlBackend(bool loopbackOnly) : loopbackOnly(loopbackOnly) {
        InitCurlOnce();
        multi = curl_multi_init();
    }
    ~CurlBackend() override {
        for (auto& c : active) {
            curl_multi_remove_handle(multi, c->easy);
            curl_easy_cleanup(c->easy);
            c->transfer->Finish("The request was cancelled");
        }
        curl_multi_cleanup(multi);
    }

    void Start(const std::shared_ptr<HttpTransfer>& t, long timeoutMs) override {
        auto c = std::make_unique<CurlTransfer>();
        c->transfer = t;
        c->easy = curl_easy_init();
        if (!c->easy) {
            t->Finish("Out of memory");
            return;
        }
        Configure(c->easy, t->url, timeoutMs);
        if (loopbackOnly) KeepToLoopback(c->easy);
        // A declared length past the limit is refused before any of the body arrives.
        curl_easy_setopt(c->easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->maxBodyBytes));
        curl_easy_setopt(c->easy, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(c->easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(c->easy, CURLOPT_ERRORBUFFER, c->errorText);
        curl_easy_setopt(c->easy, CURLOPT_PRIVATE, c.get());
        curl_multi_add_handle(multi, c->easy);
        active.push_back(std::move(c));
        if (t->pumpOnPoll) Pump();
    }

    void Settle() override {
        while (!active.empty()) {
            Pump();
            if (!active.empty()) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }

    void Pump() override {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CurlTransfer* c = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &c);
            CURLcode result = msg->data.result;
            if (result == CURLE_FILESIZE_EXCEEDED) c->transfer->tooLarge = true;
            c->transfer->Finish(result == CURLE_OK ? StatusError(c->easy)
                                                   : ErrorOf(result, c->errorText));
            curl_multi_remove_handle(multi, c->easy);
            curl_easy_cleanup(c->easy);
            std::erase_if(active, [c](const auto& a) { return a.get() == c; });
        }
    }

    bool Probe(const std::string& url, long timeoutMs) override;

  private:
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<CurlTransfer>> active;
    bool loopbackOnly = true;
};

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

bool CurlBackend::Probe(const std::string& url, long timeoutMs) {
    CURL* easy = curl_easy_init();
    bool reachable = false;
    if (easy) {
        ProbeState state{easy};
        Configure(easy, url, timeoutMs);
        if (loopbackOnly) KeepToLoopback(easy);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnProbeHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, RefuseBody);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        reachable = state.answered && state.status >= 200 && state.status < 300;
    }
    return reachable;
}

}  // namespace

std::shared_ptr<HttpBackend> MakeCurlHttp(bool loopbackOnly) {
    return std::make_shared<CurlBackend>(loopbackOnly);
}

}  // namespace platform
