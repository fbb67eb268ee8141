#pragma once
// HTTP for the game: an asynchronous GET that the game polls once per frame (or a routine
// awaits), and a blocking probe that tells whether a web page answers. Only http and https
// addresses are fetched; TLS peers are verified.
//
//   HttpRequest www = Http::Get(url);
//   co_await www;                       // resumes in the first frame after it completes
//   if (www.error().empty()) Use(www.text(), www.texture());
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

struct Image;
struct HttpTransfer;

class HttpRequest {
  public:
    HttpRequest() = default;  // a request never made: done, with an error
    explicit HttpRequest(std::shared_ptr<HttpTransfer> transfer) : transfer_(std::move(transfer)) {}

    const std::string& url() const;
    // Moves the transfer on without waiting; true once it has succeeded or failed.
    bool IsDone() const;
    // Empty on success (and while running); else why it failed ("HTTP 404", "Timeout was
    // reached", ...).
    const std::string& error() const;
    // The body as received.
    const std::string& text() const;
    // The body decoded as an image, or null when it is not one (or the request failed).
    const Image* texture() const;

  private:
    std::shared_ptr<HttpTransfer> transfer_;
};

// The engine's HTTP service. Time-outs come from the build settings: "httpTimeoutSeconds"
// for a GET (30 s when not set) and "probeTimeoutSeconds" for the probe (5 s).
class HttpService : public Subsystem {
  public:
    HttpService();
    ~HttpService() override;

    HttpRequest Get(const std::string& url);
    // Blocks until the page at `url` answers with a success (true) or the request fails:
    // no network, failed name lookup, refused connection, an error status or the time-out.
    // Only the response's head is read.
    bool Probe(const std::string& url);

    void DumpState(nlohmann::json& state) const override;

    struct Backend;

  private:
    std::shared_ptr<Backend> backend_;
    std::vector<std::string> requested_;
    nlohmann::json probes_ = nlohmann::json::array();
};

namespace Http {
// Through the running engine's service; without one, requests fail at once.
HttpRequest Get(const std::string& url);
bool Probe(const std::string& url);
}  // namespace Http

}  // namespace platform
