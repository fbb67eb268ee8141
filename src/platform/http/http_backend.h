#pragma once
// What the HTTP service asks of its backend (curl on the desktop, fetch in the browser). Each
// backend file defines HttpService::Backend and these functions; the service's own logic is
// in http.cpp.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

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
    bool pumpOnPoll = true;  // false while a script's frames wait for the network instead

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
    void Finish(std::string why) {
        done = true;
        error = std::move(why);
        if (tooLarge) {
            error = TooLargeError(maxBodyBytes);
            body.clear();
            body.shrink_to_fit();
        }
    }
};

// `loopbackOnly`: connections go to this machine's addresses only, redirects included.
std::shared_ptr<HttpService::Backend> MakeHttpBackend(bool loopbackOnly);
// Starts `transfer`; it may be done when this returns.
void StartTransfer(HttpService::Backend& backend, const std::shared_ptr<HttpTransfer>& transfer,
                   long timeoutMs);
// Moves every transfer on as far as it can go without waiting.
void PumpTransfers(HttpService::Backend& backend);
// Waits until every transfer in flight is done; each has its time-out, so the wait ends.
void SettleTransfers(HttpService::Backend& backend);
// Blocks until `url` answers with its head or fails; true for a success status.
bool ProbeUrl(HttpService::Backend& backend, const std::string& url, long timeoutMs);

}  // namespace platform
