// Any bytes as the steering text: the driving input reads a finite number or 0, never fails, and
// reads back exactly every angle that the steering wheel could write.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driving/mobile_car_controller.h"

namespace {

void Fail(const std::string& text, const char* why) {
    std::fprintf(stderr, "steering text '%s': %s\n", text.c_str(), why);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using driving::MobileCarController;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!std::isfinite(MobileCarController::ParseSteering(text))) Fail(text, "not finite");

    // The first four bytes as an angle, written as the wheel writes it.
    if (size < sizeof(float)) return 0;
    float angle;
    std::memcpy(&angle, data, sizeof angle);
    if (!std::isfinite(angle)) return 0;
    char written[32];
    auto [end, ec] = std::to_chars(written, written + sizeof written, angle);
    if (ec != std::errc()) return 0;
    const std::string wheel(written, end);
    if (MobileCarController::ParseSteering(wheel) != angle) Fail(wheel, "does not read back");
    return 0;
}
