#pragma once
// The attempt counter as the advertising components read it.
#include <cstdint>

namespace ads {

// "carpmak", 1 when absent; a store that cannot be read counts as the first attempt.
std::int32_t ReadAttemptCounter();

// Interstitials go with the first, second, fourth and eighth attempt at a level only.
constexpr bool IsAdAttempt(std::int32_t counter) {
    return counter == 1 || counter == 2 || counter == 4 || counter == 8;
}

}  // namespace ads
