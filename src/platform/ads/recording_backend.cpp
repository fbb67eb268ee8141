#include "platform/ads/backends.h"

namespace platform {

namespace {

// Everything is in the service's call record; a load waits for the test to settle it.
class RecordingBackend : public AdBackend {
  public:
    const char* name() const override { return "recording"; }
    void BeginLoad(Ad&) override {}
};

}  // namespace

std::unique_ptr<AdBackend> MakeRecordingBackend(AdService&) {
    return std::make_unique<RecordingBackend>();
}

}  // namespace platform
