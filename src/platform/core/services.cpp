/*
 * Keeps services and their slots in two lists of the same order, sorted by slot. After each change
 * the list takes a new mark from a process-wide counter, so that Get drops its remembered answer
 * and searches again.
 */
#include "platform/core/services.h"

#include <algorithm>

namespace platform {

std::uint64_t Services::NextMark() {
    static std::uint64_t last = 0;
    return ++last;
}

void Services::NoteChange() {
    list_ = NextMark();
}

void Services::Insert(ServiceSlot slot, std::unique_ptr<Subsystem> service) {
    // upper_bound passes equal slots: among Ads, Gui, Render a second Gui goes in at index 2.
    const auto at = std::upper_bound(slots_.begin(), slots_.end(), slot);
    const auto index = at - slots_.begin();
    slots_.insert(at, slot);
    services_.insert(services_.begin() + index, std::move(service));
    NoteChange();
}

void Services::Erase(std::size_t index) {
    services_.erase(services_.begin() + static_cast<std::ptrdiff_t>(index));
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
    NoteChange();
}

void Services::Clear() {
    services_.clear();
    slots_.clear();
    NoteChange();
}

}  // namespace platform
