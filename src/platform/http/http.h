#pragma once
// HTTP for the game: an asynchronous GET that the game polls once per frame (or a routine
// awaits), and a network check (probe) that tells, as asynchronously, whether a web page
// answers. Only http and https addresses are fetched; TLS peers are verified.
//
//   HttpRequest www = Http::Get(url);
//   co_await www;                       // resumes in the first frame after it completes
//   if (www.error().empty()) Use(www.text(), www.texture());
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/resources/resources.h"

namespace platform {

struct HttpTransfer;
struct HttpGate;
class HttpBackend;
class ImageDecoder;

// What a body is for, which sets how large it may grow: a reply past its limit is stopped at once
// and fails. A picture's body is decoded off the main thread.
enum class HttpBody { Text, Picture };
inline constexpr std::size_t kMaxTextBodyBytes = 256 * 1024;
inline constexpr std::size_t kMaxPictureBodyBytes = 8 * 1024 * 1024;
// The limit for `kind`; the build setting "httpMaxBodyBytes" lowers it for every kind.
std::size_t MaxBodyBytes(HttpBody kind);
std::string TooLargeError(std::size_t limit);

// True for an http or https address of this machine: 127.0.0.0/8 written out, [::1], localhost.
bool IsLoopbackUrl(std::string_view url);

class HttpRequest {
  public:
    HttpRequest() = default;  // a request never made: done, with an error
    explicit HttpRequest(std::shared_ptr<HttpTransfer> transfer) : transfer_(std::move(transfer)) {}

    const std::string& url() const;
    // Moves the transfer on without waiting; true once it has succeeded or failed (and a
    // picture's body has been decoded).
    bool IsDone() const;
    // Empty on success (and while running); else why it failed ("HTTP 404", "Timeout was
    // reached", ...).
    const std::string& error() const;
    // The body as received.
    const std::string& text() const;
    // A picture request's body decoded as an image, or null when it is not one (or the request
    // failed, or asked for text).
    const Image* texture() const;
    // Why the body gave no image ("the image is 8000 x 8000 pixels; ..."), or how the image was
    // shrunk to its bounds; empty otherwise.
    const std::string& imageNote() const;

  private:
    std::shared_ptr<HttpTransfer> transfer_;
};

// The engine's HTTP service. Time-outs come from the build settings: "httpTimeoutSeconds"
// for a GET (30 s when not set) and "probeTimeoutSeconds" for the probe (5 s).
class HttpService : public Subsystem, public SimulatorHooks {
  public:
    // `loopbackOnly`: addresses outside this machine are refused (headless runs and tests,
    // which must not reach the internet); each refusal is recorded in the state dump.
    HttpService(std::shared_ptr<HttpBackend> backend, bool loopbackOnly);
    ~HttpService() override;
    // Carries the requests made from now on on `backend` instead of the one before (tests
    // answer them with ScriptedHttp).
    void SetBackend(std::shared_ptr<HttpBackend> backend);
    bool loopbackOnly() const;

    // A picture is shrunk to `bounds`, the most pixels its place on the screen shows.
    HttpRequest Get(const std::string& url, HttpBody kind = HttpBody::Picture,
                    PictureBounds bounds = {});
    // Asks the page at `url` without waiting; the request is done once the page answered with a
    // success (no error) or the check failed: no network, failed name lookup, refused
    // connection, an error status or the time-out. Only the response's head is read.
    HttpRequest Probe(const std::string& url);

    // Scripts: every request completes at the start of the frame after the one that made it,
    // however fast the network is, so that a script plays the same way every time (a scripted
    // reply that a test delays arrives at the start of the frame its delay ends in).
    void SettleEachFrame(bool settle);
    // Tests: while held no picture is decoded (so a script's frame, which waits for the
    // decoding, must not be played then); WaitForPictures waits for those handed over.
    void HoldPictures(bool held);
    void WaitForPictures();
    void BeginFrame() override;
    void DumpState(nlohmann::json& state) const override;

  private:
    // `picture`: the body is decoded, to these bounds.
    HttpRequest Start(const std::string& url, bool probe, std::size_t maxBodyBytes, long timeoutMs,
                      std::optional<PictureBounds> picture);

    std::shared_ptr<HttpGate> gate_;
    std::shared_ptr<ImageDecoder> pictures_;
    bool settleEachFrame_ = false;
    std::shared_ptr<HttpBackend> backend_;
    std::vector<std::string> requested_;
    std::vector<std::shared_ptr<HttpTransfer>> probes_;
};

namespace Http {
// Through the running engine's service; without one, requests fail at once.
HttpRequest Get(const std::string& url, HttpBody kind = HttpBody::Picture,
                PictureBounds bounds = {});
HttpRequest Probe(const std::string& url);
}  // namespace Http

}  // namespace platform
