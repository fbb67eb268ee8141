// HTTP where the build has no network stack (the simulator and the tests on the core alone):
// every GET and every probe fails at once, as a machine without a network answers. The game's
// paths for a reply are played against the desktop backends (curl).
#include "platform/http/http_backend.h"

namespace platform {

struct HttpService::Backend {};

std::shared_ptr<HttpService::Backend> MakeHttpBackend(bool) {
    return std::make_shared<HttpService::Backend>();
}

void StartTransfer(HttpService::Backend&, const std::shared_ptr<HttpTransfer>& transfer, long) {
    transfer->Finish("Could not connect: this build has no network");
}

void PumpTransfers(HttpService::Backend&) {}

void SettleTransfers(HttpService::Backend&) {}

bool ProbeUrl(HttpService::Backend&, const std::string&, long) {
    return false;
}

}  // namespace platform
