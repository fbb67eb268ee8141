/*
 * Starts a coroutine on the attempts that carry an ad, which polls the pointer filled by
 * r_reklamiste and shows the interstitial once.
 */
#include "ads/interstitial_show.h"

#include "ads/attempt_counter.h"
#include "ads/interstitial_request.h"
#include "platform/core/registry.h"

namespace ads {

using namespace platform;

void r_reklamgoster::Start() {
    carpmasayisi = ReadAttemptCounter();
    if (IsAdAttempt(carpmasayisi)) StartCoroutine(ReklamiGoster());
}

Routine r_reklamgoster::ReklamiGoster() {
    for (;;) {
        const auto& ad = r_reklamiste::reklamObjesi;
        // With nothing requested there is nothing to wait for, so the routine ends.
        if (!ad) co_return;
        if (ad->IsLoaded()) {
            ad->Show();
            co_return;
        }
        // Gives the frame back between tests; without it the loop would block the game.
        co_await NextFrame{};
    }
}

void r_reklamgoster::Describe(platform::ClassBuilder<r_reklamgoster>& c) {
    c.field("carpmasayisi", &r_reklamgoster::carpmasayisi);
}

}  // namespace ads
