#pragma once
// The advertising service, by role: interstitials (full-screen ads), requests with their
// targeting, and banners with their five events. The ads themselves come from a backend
// inside the service (house ads on the desktop, a recording backend in tests); the game only
// creates, loads, asks and shows. Every call is written down for the simulator's state.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/enum_names.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/math/math.h"

namespace platform {

struct Image;
class AdService;

enum class AdGender { Unknown, Male, Female };
template <>
struct EnumNames<AdGender> {
    static constexpr std::array names{"unknown", "male", "female"};
};

struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    AdGender gender = AdGender::Unknown;
    std::optional<std::array<int, 3>> birthday;  // year, month, day
    std::optional<bool> childDirected;
    std::vector<std::pair<std::string, std::string>> extras;

    nlohmann::json ToJson() const;
};

// The emulator's marker among test devices.
inline constexpr const char* kSimulatorTestDevice = "SIMULATOR";

class AdRequestBuilder {
  public:
    AdRequestBuilder& AddTestDevice(std::string device);
    AdRequestBuilder& AddKeyword(std::string keyword);
    AdRequestBuilder& SetGender(AdGender gender);
    AdRequestBuilder& SetBirthday(int year, int month, int day);
    AdRequestBuilder& TagForChildDirectedTreatment(bool childDirected);
    AdRequestBuilder& AddExtra(std::string key, std::string value);
    AdRequest Build() const { return request_; }

  private:
    AdRequest request_;
};

enum class AdLoadState { Unloaded, Loading, Loaded, Failed };
enum class AdSize { SmartBanner, Banner };
enum class AdPosition { Top, Bottom };
template <>
struct EnumNames<AdLoadState> {
    static constexpr std::array names{"unloaded", "loading", "loaded", "failed"};
};
template <>
struct EnumNames<AdSize> {
    static constexpr std::array names{"SmartBanner", "Banner"};
};
template <>
struct EnumNames<AdPosition> {
    static constexpr std::array names{"Top", "Bottom"};
};

// What a loaded ad shows: its picture and where a press on it leads.
struct AdCreative {
    const Image* image = nullptr;
    std::string clickUrl;
    std::shared_ptr<const void> keeps;  // whatever holds the image (a download), if anything
};

// Handlers subscribed with +=, called in the order they were added.
template <class... Args>
class AdEvent {
  public:
    AdEvent& operator+=(std::function<void(Args...)> handler) {
        handlers_.push_back(std::move(handler));
        return *this;
    }
    void Raise(Args... args) const {
        for (auto& h : handlers_) h(args...);
    }
    std::size_t size() const { return handlers_.size(); }

  private:
    std::vector<std::function<void(Args...)>> handlers_;
};

// What interstitials and banners share: an id for the call record, the unit and the load.
// An ad outlives its service harmlessly: once the service is gone, calls do nothing.
class Ad {
  public:
    virtual ~Ad() = default;
    int id() const { return id_; }
    const std::string& adUnitId() const { return adUnitId_; }
    AdLoadState loadState() const { return state_; }
    const AdCreative& creative() const { return creative_; }
    virtual const char* kind() const = 0;

    void LoadAd(const AdRequest& request);

  protected:
    Ad(AdService* service, int id, std::string adUnitId)
        : service_(service), id_(id), adUnitId_(std::move(adUnitId)) {}
    virtual void OnLoaded() {}
    virtual void OnFailed(const std::string& /*message*/) {}

    AdService* service_;

  private:
    friend class AdService;
    int id_;
    std::string adUnitId_;
    AdLoadState state_ = AdLoadState::Unloaded;
    AdCreative creative_;
};

class InterstitialAd : public Ad {
  public:
    const char* kind() const override { return "interstitial"; }
    bool IsLoaded() const;
    // Shows a loaded ad once; it is spent afterwards, as a real one is.
    void Show();
    bool shown() const { return shown_; }

  private:
    friend class AdService;
    using Ad::Ad;
    bool shown_ = false;
};

class BannerView : public Ad {
  public:
    const char* kind() const override { return "banner"; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    // Shown and hidden as asked; it appears on screen once it has loaded.
    bool visible() const { return visible_; }
    void Show();
    void Hide();

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

  private:
    friend class AdService;
    BannerView(AdService* service, int id, std::string adUnitId, AdSize size, AdPosition position)
        : Ad(service, id, std::move(adUnitId)), size_(size), position_(position) {}
    void OnLoaded() override { OnAdLoaded.Raise(); }
    void OnFailed(const std::string& message) override { OnAdFailedToLoad.Raise(message); }
    AdSize size_;
    AdPosition position_;
    bool visible_ = false;
};

// The build's advertising and promotion settings (content/build.json, "settings" / "ads").
struct AdSettings {
    std::string interstitialUnitId;
    std::string bannerUnitId;
    std::string testDeviceId;       // the fixed test device, 32 hexadecimal digits
    std::string promotedPackage;    // the promoted game's store package identifier
    std::string promotionEndpoint;  // the promotion feed's address
    // House ads: the creatives, by image name in content/images, and their click-through.
    std::string houseInterstitialImage;
    std::string houseBannerImage;
    std::string houseClickUrl;
    std::string houseEndpoint;      // when set, creatives come from there instead
    float houseLoadSeconds = 0.5f;  // a network's delay before a load settles

    // Reads the "ads" object of the build settings; throws std::runtime_error naming the key
    // whose value has the wrong type.
    static AdSettings FromJson(const nlohmann::json& ads);
};

// A picture the service draws over everything (through the GUI, at the front), in screen pixels
// from the bottom-left.
struct AdOverlayItem {
    std::string what;  // "banner", "backdrop", "interstitial" or "close"
    int adId = 0;
    const Image* image = nullptr;
    Rect rect{0, 0, 0, 0};
    Color color{1, 1, 1, 1};
};

// How an ad's load settles and how a shown ad looks: the part that differs by backend.
class AdBackend {
  public:
    virtual ~AdBackend() = default;
    // As the state dump names it, and a script's "ads" and the simulator's --ads.
    virtual const char* name() const = 0;
    virtual void BeginLoad(Ad& ad) = 0;
    virtual void Show(InterstitialAd& /*ad*/) {}
    // Once per frame, before the game sees the input. The backend takes from `input` what the
    // game must not see (everything while a full-screen ad is up) and returns true when it did.
    virtual bool Frame(InputState& /*input*/) { return false; }
    // Whether a full-screen ad is in front, as a phone's ad activity would be.
    virtual bool Covering() const { return false; }
    // The pictures of this frame's overlay.
    virtual std::vector<AdOverlayItem> Overlay() const { return {}; }
};

class AdService;
// Makes the backend for `service` (ads/backends.h lists them).
using AdBackendFactory = std::unique_ptr<AdBackend> (*)(AdService& service);

// The advertising service of one engine; it joins the frame to settle loads, to take the
// input while a full-screen ad is up and to draw the overlay.
class AdService : public Subsystem, public SimulatorHooks {
  public:
    AdService(Engine& engine, AdSettings settings, AdBackendFactory makeBackend);
    ~AdService() override;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    Engine& engine() const { return engine_; }
    const AdSettings& settings() const { return settings_; }
    AdSettings& settings() { return settings_; }

    void BeginFrame() override;
    void OnSceneLoaded(Scene&) override;
    void EndGuiPass() override;
    void DumpState(nlohmann::json& state) const override;
    bool PlayStep(const std::string& verb, const nlohmann::json& arg) override;
    // This frame's overlay, in drawing order.
    const std::vector<AdOverlayItem>& overlay() const { return overlay_; }

    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId);
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position);

    // Settling a load (the backends; a test through the recording backend).
    void CompleteLoad(Ad& ad, AdCreative creative);
    void FailLoad(Ad& ad, const std::string& message);
    // Ads whose load has begun and not yet settled, oldest first.
    std::vector<Ad*> Loading() const;
    // The banners that are on screen: shown and loaded.
    std::vector<BannerView*> VisibleBanners() const;

    // One entry of the call record; a call repeated with the same outcome counts up instead.
    void Record(nlohmann::json call);
    const std::vector<nlohmann::json>& calls() const { return calls_; }
    // An advertising event, written to the log and the call record.
    void Event(const Ad& ad, const std::string& event, const std::string& detail = "");
    void Log(const std::string& line) const;

  private:
    friend class Ad;
    friend class InterstitialAd;
    friend class BannerView;

    Engine& engine_;
    AdSettings settings_;
    std::unique_ptr<AdBackend> backend_;
    int nextId_ = 1;
    std::vector<std::weak_ptr<Ad>> ads_;
    // A banner stays on screen across scenes until it is hidden, so the service holds it.
    std::vector<std::shared_ptr<BannerView>> banners_;
    std::vector<nlohmann::json> calls_;
    std::vector<AdOverlayItem> overlay_;
};

// Whether a link from outside (a feed, an ad's click-through) may go to the system's URL
// opener: only store and web addresses, never files or anything else a system might run.
bool IsOpenableLink(const std::string& url);

// The service of the running engine, or null when it has none.
AdService* CurrentAdService();

namespace Ads {
// An ad of the running engine's service; null when the engine has no advertising.
std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId);
std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                         AdPosition position);
// The build's settings; all empty when the engine has no advertising.
const AdSettings& settings();
}  // namespace Ads

// A shared interstitial in the state dump: its id and load state, or null.
template <>
struct FieldCodec<std::shared_ptr<InterstitialAd>> {
    static std::string TypeName() { return "interstitial"; }
    static void Read(const nlohmann::json& j, std::shared_ptr<InterstitialAd>& out, FieldContext&);
    static nlohmann::json Write(const std::shared_ptr<InterstitialAd>& ad);
};
template <>
struct FieldCodec<std::shared_ptr<BannerView>> {
    static std::string TypeName() { return "banner"; }
    static void Read(const nlohmann::json& j, std::shared_ptr<BannerView>& out, FieldContext&);
    static nlohmann::json Write(const std::shared_ptr<BannerView>& ad);
};

}  // namespace platform
