#pragma once
// What the HTTP service asks of its backend (curl on the desktop, fetch in the browser). Each
// backend file defines HttpService::Backend and these functions; the service's own logic is
// in http.cpp.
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

    // Done, with why it failed (empty on success).
    void Finish(std::string why) {
        done = true;
        error = std::move(why);
    }
};

std::shared_ptr<HttpService::Backend> MakeHttpBackend();
// Starts `transfer`; it may be done when this returns.
void StartTransfer(HttpService::Backend& backend, const std::shared_ptr<HttpTransfer>& transfer,
                   long timeoutMs);
// Moves every transfer on as far as it can go without waiting.
void PumpTransfers(HttpService::Backend& backend);
// Blocks until `url` answers with its head or fails; true for a success status.
bool ProbeUrl(const std::string& url, long timeoutMs);

}  // namespace platform
