/*
 * Sets karar when the back key is down and leaves it set; the class registers itself during static
 * initialization.
 */
#include "menus/cikisyaziyaz.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"

namespace menus {

using namespace platform;

void cikisyaziyaz::Update() {
    if (Input::GetKey(kBackKey)) karar = true;
}

namespace {
const Registration<cikisyaziyaz> kRegistration("cikisyaziyaz", [](auto& c) {
    c.field("karar", &cikisyaziyaz::karar);
});
}  // namespace

}  // namespace menus
