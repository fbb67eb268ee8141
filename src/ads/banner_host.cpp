/*
 * Creates the bottom banner at start, attaches log handlers, then loads and shows it with a
 * request built from fixed targeting and the settings. The banner stays reachable through
 * bannerView, so another component can hide it earlier; OnDestroy hides one that is still up.
 */
#include "ads/banner_host.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace ads {

using namespace platform;

AdRequest BannerHost::BannerRequest() {
    AdRequestBuilder builder;
    builder.AddTestDevice(kSimulatorTestDevice);
    // The configured device is added to the simulator's, not put in its place; an empty id adds
    // nothing.
    if (!Ads::settings().testDeviceId.empty()) builder.AddTestDevice(Ads::settings().testDeviceId);
    return builder.AddKeyword("game")
        .SetGender(AdGender::Male)
        .SetBirthday(1985, 1, 1)
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

void BannerHost::Start() {
    bannerView =
        Ads::CreateBanner(Ads::settings().bannerUnitId, AdSize::SmartBanner, AdPosition::Bottom);
    // bannerView then stays null, which OnDestroy tests for.
    if (!bannerView) return;
    // The handlers outlive this scene with the banner, so they hold nothing of it.
    bannerView->OnAdLoaded += [] { Debug::Log("HandleAdLoaded event received"); };
    bannerView->OnAdFailedToLoad += [](const std::string& message) {
        Debug::Log("HandleFailedToReceiveAd event received with message: " + message);
    };
    bannerView->OnAdOpening += [] { Debug::Log("HandleAdOpened event received"); };
    bannerView->OnAdClosed += [] { Debug::Log("HandleAdClosed event received"); };
    bannerView->OnAdLeavingApplication +=
        [] { Debug::Log("HandleAdLeftApplication event received"); };
    // Loading comes after the handlers are attached, so that an event raised during the load is
    // logged too.
    bannerView->LoadAd(BannerRequest());
    bannerView->Show();
}

void BannerHost::OnDestroy() {
    // The visible() test skips a banner that was already hidden, for example by banergizle.
    if (bannerView && bannerView->visible()) bannerView->Hide();
}

void BannerHost::Describe(platform::ClassBuilder<BannerHost>& c) {
    c.field("bannerView", &BannerHost::bannerView);
}

}  // namespace ads
