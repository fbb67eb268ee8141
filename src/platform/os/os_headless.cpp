// The operating system where the build starts no programs (the simulator and the tests on the
// core alone): addresses are only recorded by the engine, and no opener is ever started.
#include "platform/os/files.h"
#include "platform/os/os.h"

namespace platform::os {

std::future<int> OpenUrlOnDesktop(const std::string&, const std::string&) {
    std::promise<int> refused;
    refused.set_value(-1);
    return refused.get_future();
}

}  // namespace platform::os

namespace platform {

void OfferSavedFile(const std::filesystem::path&, const std::vector<std::uint8_t>&) {}

}  // namespace platform
