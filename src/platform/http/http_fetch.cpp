// HTTP in the browser: GETs and network checks through the browser's fetch, whose answers
// arrive between frames on the main thread.
// The browser's own rules apply on top of ours: a page of another site answers only where it
// allows it (CORS), and a secure page fetches no http address.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstdio>
#include <map>

#include "platform/http/http_backend.h"
#include "platform/os/os.h"

namespace platform {

namespace {

// Addresses can come from a server's reply, so nothing but http and https is fetched.
bool IsWebAddress(const std::string& url) {
    std::string scheme = os::UrlScheme(url);
    return scheme == "http" || scheme == "https";
}

class FetchBackend : public HttpBackend {
  public:
    ~FetchBackend() override {
        for (auto& [fetch, transfer] : active_) {
            emscripten_fetch_close(fetch);  // aborts it; its callbacks do not come
            transfer->Finish("The request was cancelled");
        }
    }

    void Start(const std::shared_ptr<HttpTransfer>& transfer, long timeoutMs) override {
        if (!IsWebAddress(transfer->url)) {
            transfer->Finish("Only http and https addresses are fetched");
            return;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(timeoutMs);
        attr.userData = this;
        attr.onsuccess = Finished;
        attr.onerror = Finished;
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, transfer->url.c_str());
        if (!fetch)
            transfer->Finish("The browser refused the request");
        else
            active_.emplace(fetch, transfer);
    }

    void Pump() override {
        // The browser moves its fetches on by itself, between frames.
    }

    void Settle() override {
        // A page cannot wait for its fetches: they answer between frames.
    }

  private:
    static void Finished(emscripten_fetch_t* fetch) {
        auto* backend = static_cast<FetchBackend*>(fetch->userData);
        auto it = backend->active_.find(fetch);
        if (it != backend->active_.end()) {
            HttpTransfer& t = *it->second;
            bool ok = fetch->status >= 200 && fetch->status < 300;
            if (ok) {
                if (!t.probe) t.Append(fetch->data, static_cast<std::size_t>(fetch->numBytes));
                t.Finish("");
            } else if (t.probe && fetch->status >= 300) {
                t.Finish("HTTP " + std::to_string(fetch->status));
            } else if (fetch->status >= 400) {
                t.Finish("HTTP " + std::to_string(fetch->status));
            } else {
                t.Finish(std::string("Could not connect: ") +
                         (*fetch->statusText ? fetch->statusText : "no answer"));
            }
            backend->active_.erase(it);
        }
        emscripten_fetch_close(fetch);
    }

    std::map<emscripten_fetch_t*, std::shared_ptr<HttpTransfer>> active_;
};

}  // namespace

std::shared_ptr<HttpBackend> MakeFetchHttp(bool) {
    return std::make_shared<FetchBackend>();
}

}  // namespace platform
