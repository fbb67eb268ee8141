#include "platform/core/services.h"

#include <algorithm>

namespace platform {

void Services::Insert(ServiceSlot slot, std::unique_ptr<Subsystem> service) {
    const auto at = std::upper_bound(slots_.begin(), slots_.end(), slot);
    const auto index = at - slots_.begin();
    slots_.insert(at, slot);
    services_.insert(services_.begin() + index, std::move(service));
}

void Services::Erase(std::size_t index) {
    services_.erase(services_.begin() + static_cast<std::ptrdiff_t>(index));
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Services::Clear() {
    services_.clear();
    slots_.clear();
}

}  // namespace platform
