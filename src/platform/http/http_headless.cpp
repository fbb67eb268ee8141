// HTTP without a network (the simulator and the tests on the core alone): every GET and every
// probe fails at once, as a machine without a network answers. Tests that play the game's paths
// for a reply answer them with ScriptedHttp.
#include "platform/http/http_backend.h"

namespace platform {

namespace {

class NoNetwork : public HttpBackend {
  public:
    void Start(const std::shared_ptr<HttpTransfer>& transfer, long) override {
        transfer->Finish("Could not connect: this build has no network");
    }
    void Pump() override {}
    void Settle() override {}
};

}  // namespace

std::shared_ptr<HttpBackend> MakeHeadlessHttp(bool) {
    return std::make_shared<NoNetwork>();
}

}  // namespace platform
