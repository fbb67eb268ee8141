/*
 * Turns a std::exception from the preference store into a logged warning and the value 1, which
 * IsAdAttempt accepts as an attempt with an ad.
 */
#include "ads/attempt_counter.h"

#include <exception>

#include "platform/core/facades.h"

namespace ads {

std::int32_t ReadAttemptCounter() {
    try {
        return platform::PlayerPrefs::GetInt("carpmak", 1);
    } catch (const std::exception& e) {
        platform::Debug::LogWarning(std::string("The attempt counter could not be read: ") +
                                    e.what());
        return 1;
    }
}

}  // namespace ads
