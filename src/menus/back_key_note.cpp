/*
 * Latches karar to true once the back key is seen down; nothing here sets it back to false.
 */
#include "menus/back_key_note.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace menus {

using namespace platform;

void cikisyaziyaz::Update() {
    if (Input::GetKey(kBackKey)) karar = true;
}

void cikisyaziyaz::Describe(platform::ClassBuilder<cikisyaziyaz>& c) {
    c.field("karar", &cikisyaziyaz::karar);
}

}  // namespace menus
