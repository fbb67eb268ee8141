// HTTP in the browser: GETs and network checks through the page's fetch, which answers between
// frames; the game's polls find them done. A body is read as it streams in and stopped at its
// limit (a declared length past it before any of it), so the tab's memory stays bounded
// whatever a server sends. The browser's own rules apply on top of ours: a page of another site
// answers only where it allows it (CORS), and a secure page fetches no http address. The browser
// follows redirects itself, to http and https addresses only.
#include <emscripten/emscripten.h>

#include <cstdlib>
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

// clang-format off
// Starts a fetch of `url` and returns its number. It gives up after `timeoutMs`; a check
// (`headOnly`) stops at the head, a GET keeps at most `maxBytes` of the body.
EM_JS(int, FetchStart, (const char* url, int timeoutMs, int maxBytes, int headOnly), {
    const jobs = Module.roadhaulerFetches || (Module.roadhaulerFetches = new Map());
    const id = Module.roadhaulerNextFetch = (Module.roadhaulerNextFetch || 0) + 1;
    const address = UTF8ToString(url);
    const job = { done: false, error: "", status: 0, chunks: [], size: 0, tooLarge: false,
                  controller: new AbortController() };
    jobs.set(id, job);
    const timer = setTimeout(() => { job.timedOut = true; job.controller.abort(); }, timeoutMs);
    const end = (error) => {
        clearTimeout(timer);
        job.done = true;
        job.error = error;
    };
    const stop = () => { job.chunks = []; job.size = 0; job.controller.abort(); };
    (async () => {
        try {
            const response = await fetch(address, { signal: job.controller.signal, cache: "no-store" });
            job.status = response.status;
            if (headOnly || !response.body) {
                job.controller.abort();
                return end("");
            }
            if (Number(response.headers.get("content-length")) > maxBytes) {
                job.tooLarge = true;
                stop();
                return end("");
            }
            const reader = response.body.getReader();
            for (;;) {
                const { done, value } = await reader.read();
                if (done) break;
                if (job.size + value.length > maxBytes) {
                    job.tooLarge = true;
                    stop();
                    break;
                }
                job.chunks.push(value);
                job.size += value.length;
            }
            end("");
        } catch (e) {
            end(job.timedOut ? "Operation timed out after " + timeoutMs + " milliseconds"
                             : "Could not connect: " + (e && e.message || e));
        }
    })();
    return id;
});
// 0 while fetch `id` runs; else 1, with its status, body size and whether it was past its limit.
EM_JS(int, FetchPoll, (int id, int* status, int* size, int* tooLarge), {
    const job = Module.roadhaulerFetches.get(id);
    if (!job.done) return 0;
    HEAP32[status >> 2] = job.status;
    HEAP32[size >> 2] = job.size;
    HEAP32[tooLarge >> 2] = job.tooLarge ? 1 : 0;
    return 1;
});
// Why fetch `id` failed (empty when it did not); the caller frees it.
EM_JS(char*, FetchError, (int id), {
    return allocateUTF8(Module.roadhaulerFetches.get(id).error);
});
// Copies the body of finished fetch `id` to `into` (its size as FetchPoll told) and forgets it.
EM_JS(void, FetchTake, (int id, char* into), {
    const job = Module.roadhaulerFetches.get(id);
    let at = into;
    for (const chunk of job.chunks) {
        HEAPU8.set(chunk, at);
        at += chunk.length;
    }
    Module.roadhaulerFetches.delete(id);
});
EM_JS(void, FetchCancel, (int id), {
    const job = Module.roadhaulerFetches.get(id);
    if (job) job.controller.abort();
    Module.roadhaulerFetches.delete(id);
});
// clang-format on

std::string Take(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

// The result of a finished fetch as the desktop's curl gives it: a GET fails from status 400 on
// (its body kept), a check succeeds on a 2xx alone.
void Deliver(int id, HttpTransfer& t) {
    int status = 0, size = 0, tooLarge = 0;
    FetchPoll(id, &status, &size, &tooLarge);
    std::string error = Take(FetchError(id));
    std::string body(std::size_t(size), '\0');
    FetchTake(id, body.data());
    if (tooLarge) t.tooLarge = true;
    if (!error.empty()) return t.Finish(std::move(error));
    if (t.probe)
        return t.Finish(status >= 200 && status < 300 ? std::string()
                                                      : "HTTP " + std::to_string(status));
    t.Append(body.data(), body.size());
    t.Finish(status >= 400 ? "HTTP " + std::to_string(status) : std::string());
}

class FetchBackend : public HttpBackend {
  public:
    ~FetchBackend() override {
        for (auto& [id, transfer] : active_) {
            FetchCancel(id);
            transfer->Finish("The request was cancelled");
        }
    }

    void Start(const std::shared_ptr<HttpTransfer>& transfer, long timeoutMs) override {
        if (!IsWebAddress(transfer->url)) {
            transfer->Finish("Only http and https addresses are fetched");
            return;
        }
        const int id = FetchStart(transfer->url.c_str(), int(timeoutMs),
                                  int(transfer->maxBodyBytes), transfer->probe ? 1 : 0);
        active_.emplace(id, transfer);
    }

    void Pump() override {
        int status = 0, size = 0, tooLarge = 0;
        for (auto it = active_.begin(); it != active_.end();) {
            if (!FetchPoll(it->first, &status, &size, &tooLarge)) {
                ++it;
                continue;
            }
            Deliver(it->first, *it->second);
            it = active_.erase(it);
        }
    }

    void Settle() override {
        // A page cannot wait for its fetches: they answer between frames.
    }

  private:
    std::map<int, std::shared_ptr<HttpTransfer>> active_;
};

}  // namespace

std::shared_ptr<HttpBackend> MakeFetchHttp(bool) {
    return std::make_shared<FetchBackend>();
}

}  // namespace platform
