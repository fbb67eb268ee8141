#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <strings.h>

#include <algorithm>
#include <chrono>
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

// Headless runs reach this machine only. The address is checked again at every connection, as a
// second guard behind the gate, which has already refused every name but localhost.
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

// Curl does not fill the error buffer for every failure, so an empty one gives way to the general
// text for the code.
std::string ErrorOf(CURLcode result, const char* detail) {
    return *detail ? std::string(detail) : std::string(curl_easy_strerror(result));
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// `location` read against `from`, as a browser reads a redirect; empty when it is no address.
std::string Resolve(const std::string& from, const std::string& location) {
    std::string target;
    if (CURLU* url = curl_url()) {
        char* text = nullptr;
        if (curl_url_set(url, CURLUPART_URL, from.c_str(), 0) == CURLUE_OK &&
            curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
            curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK)
            target = text;
        curl_free(text);
        curl_url_cleanup(url);
    }
    return target;
}

// A transfer with the curl handle that carries its present hop. Redirects are followed here, not
// by curl, so that the gate sees every address before curl resolves or connects to it.
struct CurlTransfer {
    std::shared_ptr<HttpTransfer> transfer;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string hop;       // the address asked now
    std::string location;  // of the head being read
    long status = 0;       // of the last head read whole
    bool headRead = false;
    int redirects = 0;
    std::chrono::steady_clock::time_point deadline;
};

// Called for each line of a response head. At the end of a redirect's head, or of a network
// check's, the transfer stops: no body is read.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<CurlTransfer*>(user);
    const size_t length = size * count;
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        c->location.clear();
        c->headRead = false;
    } else if (line.size() > 9 && strncasecmp(data, "location:", 9) == 0) {
        std::string_view value = line.substr(9);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        c->location = first == std::string_view::npos
                          ? std::string()
                          : std::string(value.substr(first, last - first + 1));
    }
    if (line != "\r\n" && line != "\n") return length;
    curl_easy_getinfo(c->easy, CURLINFO_RESPONSE_CODE, &c->status);
    if (c->status < 200) return length;  // an interim answer; the real one follows
    c->headRead = true;
    const bool stop = c->transfer->probe || (IsRedirect(c->status) && !c->location.empty());
    return stop ? 0 : length;
}

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    // Past the body's limit the transfer stops at once.
    return static_cast<HttpTransfer*>(user)->Append(data, size * count) ? size * count : 0;
}

class CurlBackend : public HttpBackend {
  public:
    explicit CurlBackend(bool loopbackOnly) : loopbackOnly(loopbackOnly) {
        InitCurlOnce();
        multi = curl_multi_init();
    }
    ~CurlBackend() override {
        // Handles leave the multi handle before they are freed, and the multi handle goes last.
        // Finishing each transfer lets requests still held by the game report done instead of
        // waiting for ever.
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
        c->hop = t->url;
        c->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        c->easy = curl_easy_init();
        if (!c->easy) {
            t->Finish("Out of memory");
            return;
        }
        Ask(*c, timeoutMs);
        active.push_back(std::move(c));
        if (t->pumpOnPoll) Pump();
    }

    void Settle() override {
        while (!active.empty()) {
            Pump();
            // Sleeps until there is network activity, or 100 ms at most, so that the loop does not
            // spin.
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
            curl_multi_remove_handle(multi, c->easy);
            if (!Finished(*c, msg->data.result)) continue;
            curl_easy_cleanup(c->easy);
            std::erase_if(active, [c](const auto& a) { return a.get() == c; });
        }
    }

  private:
    // Sets the handle up for the present hop, with what is left of the time-out.
    void Ask(CurlTransfer& c, long timeoutMs) {
        CURL* easy = c.easy;
        HttpTransfer& t = *c.transfer;
        curl_easy_reset(easy);
        curl_easy_setopt(easy, CURLOPT_URL, c.hop.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        // Addresses can come from a server's reply, so nothing but http and https is fetched.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "RoadHauler");
        if (loopbackOnly) {
            curl_easy_setopt(easy, CURLOPT_PROXY, "");  // none, whatever http_proxy says
            curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenLoopbackSocket);
        }
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &c);
        // A declared length past the limit is refused before any of the body arrives.
        if (!t.probe) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, c.errorText);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &c);
        c.errorText[0] = '\0';
        c.headRead = false;
        curl_multi_add_handle(multi, easy);
    }

    // Why the redirect of `c` may not be followed; empty once its next hop is asked.
    std::string Follow(CurlTransfer& c) {
        if (c.redirects >= kMostRedirects)
            return "Maximum (" + std::to_string(kMostRedirects) + ") redirects followed";
        const std::string target = Resolve(c.hop, c.location);
        const std::string scheme = target.substr(0, target.find(':'));
        if (scheme != "http" && scheme != "https")
            return "Redirected to an address that is not http or https: " + c.location;
        if (!c.transfer->MayGo(target)) return kRefusedError;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            c.deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return "Timeout was reached";
        c.hop = target;
        ++c.redirects;
        Ask(c, long(left.count()));
        return {};
    }

    // Ends the hop of `c`; false when a redirect was followed and the transfer goes on.
    bool Finished(CurlTransfer& c, CURLcode result) {
        HttpTransfer& t = *c.transfer;
        if (c.headRead && IsRedirect(c.status) && !c.location.empty()) {
            std::string why = Follow(c);
            if (why.empty()) return false;
            t.Finish(std::move(why));
        } else if (c.headRead && t.probe) {
            t.Finish(c.status < 300 ? std::string() : "HTTP " + std::to_string(c.status));
        } else if (result != CURLE_OK) {
            if (result == CURLE_FILESIZE_EXCEEDED) t.tooLarge = true;
            t.Finish(ErrorOf(result, c.errorText));
        } else {
            t.Finish(c.status >= 400 ? "HTTP " + std::to_string(c.status) : std::string());
        }
        return true;
    }

    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<CurlTransfer>> active;
    bool loopbackOnly = true;
};

}  // namespace

std::shared_ptr<HttpBackend> MakeCurlHttp(bool loopbackOnly) {
    return std::make_shared<CurlBackend>(loopbackOnly);
}

}  // namespace platform
