#include "cameras/SmoothFollow2.h"

namespace cameras {

namespace {
const platform::Registration<SmoothFollow2> kRegistration("SmoothFollow2", [](auto& c) {
    DampedFollow::Describe(c);
});
}  // namespace

}  // namespace cameras
