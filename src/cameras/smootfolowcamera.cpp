/*
 * Registers smootfolowcamera under that name, with the field list of DampedFollow.
 */
#include "cameras/smootfolowcamera.h"

namespace cameras {

namespace {
const platform::Registration<smootfolowcamera> kRegistration("smootfolowcamera", [](auto& c) {
    DampedFollow::Describe(c);
});
}  // namespace

}  // namespace cameras
