#pragma once
// What the HTTP service asks of its backend: curl on the desktop, fetch in the browser, none
// on the core alone, and the scripted one that tests answer. The service's own logic is in
// http.cpp.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/http.h"
#include "platform/resources/image_decoder.h"
#include "platform/resources/resources.h"

namespace platform {

// Which addresses the requests of one service may reach, every hop of a redirect included; in a
// run kept to this machine, each refusal is kept for the state dump.
struct HttpGate {
    bool loopbackOnly = true;
    std::vector<std::string> refused;

    bool Allows(const std::string& url) {
        if (!loopbackOnly || IsLoopbackUrl(url)) return true;
        refused.push_back(url);
        return false;
    }
};

inline constexpr int kMostRedirects = 10;
inline const char* const kRefusedError = "Refused: only this machine's addresses are reached here";

// One GET or network check in flight or finished. Only the main thread touches it.
struct HttpTransfer {
    std::string url;
    // A network check: only the head of the final answer is read, and it succeeds on a 2xx.
    bool probe = false;
    std::shared_ptr<HttpGate> gate;
    bool done = false;
    std::string error;
    std::string body;
    // A picture's body goes to the decoder once it has all come; the request is done when the
    // image (or why there is none) is back.
    std::weak_ptr<ImageDecoder> decoder;
    PictureBounds bounds;
    std::shared_ptr<ImageDecoder::Job> decoding;
    std::optional<Image> image;
    std::string imageNote;
    std::weak_ptr<HttpBackend> backend;
    std::size_t maxBodyBytes = kMaxPictureBodyBytes;
    bool tooLarge = false;
    bool pumpOnPoll = true;  // false while a script's frames wait for the network instead

    // False, with the refusal recorded, where a redirect may not lead.
    bool MayGo(const std::string& to) const { return !gate || gate->Allows(to); }
    // Adds to the body; false, and nothing kept, once the body would pass its limit.
    bool Append(const char* data, std::size_t size) {
        if (tooLarge || size > maxBodyBytes - body.size()) {
            tooLarge = true;
            return false;
        }
        body.append(data, size);
        return true;
    }
    // Done, with why it failed (empty on success); a body past its limit fails as too large.
    // A picture that came whole is handed to the decoder.
    void Finish(std::string why) {
        done = true;
        error = std::move(why);
        if (tooLarge) {
            error = TooLargeError(maxBodyBytes);
            body.clear();
            body.shrink_to_fit();
        }
        if (!error.empty()) return;
        if (auto pictures = decoder.lock()) decoding = pictures->Submit(url, body, bounds);
    }
    // True once the body's image is back from the decoder, or none was asked for.
    bool TakeImage() {
        if (!decoding) return true;
        if (auto pictures = decoder.lock()) pictures->Poll();
        if (!decoding->ready.load(std::memory_order_acquire)) return false;
        image = std::move(decoding->image);
        imageNote = image ? std::move(decoding->shrunk) : std::move(decoding->reason);
        decoding.reset();
        return true;
    }
};

class HttpBackend {
  public:
    virtual ~HttpBackend() = default;
    // Starts `transfer`, following its redirects where its gate lets them go; it may be done
    // when this returns.
    virtual void Start(const std::shared_ptr<HttpTransfer>& transfer, long timeoutMs) = 0;
    // Moves every transfer on as far as it can go without waiting.
    virtual void Pump() = 0;
    // Waits until every transfer in flight is done; each has its time-out, so the wait ends.
    virtual void Settle() = 0;
};

// The backends a program may name (platform::Backends), each in its own file. `loopbackOnly`:
// connections go to this machine's addresses only, redirects included, and never through a proxy.
std::shared_ptr<HttpBackend> MakeCurlHttp(bool loopbackOnly);
// The page reaches what the browser lets it reach; there is no headless browser game.
std::shared_ptr<HttpBackend> MakeFetchHttp(bool loopbackOnly);
// No network at all: every GET and every probe fails at once.
std::shared_ptr<HttpBackend> MakeHeadlessHttp(bool loopbackOnly);

}  // namespace platform
