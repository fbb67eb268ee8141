/*
 * Runs the life of an ad from creation through loading to display, and keeps a record of it for
 * the state dump. LoadAd marks an ad as Loading and passes it to the backend, and the load is
 * settled through CompleteLoad or FailLoad, which call the ad's handlers. The service shares
 * ownership of banners but follows interstitials through weak pointers, so an interstitial lives
 * as long as its users hold it. In a frame, BeginFrame first lets the backend filter the input and
 * hold the game, and EndGuiPass later draws the backend's overlay.
 */
#include "platform/ads/ads.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ads/backends.h"
#include "platform/core/field_codec.h"
#include "platform/gui/gui.h"
#include "platform/os/os.h"

namespace platform {

using nlohmann::json;

namespace {

json DumpAd(const Ad& ad) {
    json out = {{"ad", ad.id()},
                {"kind", ad.kind()},
                {"adUnitId", ad.adUnitId()},
                {"state", EnumName(ad.loadState())}};
    if (auto* i = dynamic_cast<const InterstitialAd*>(&ad)) out["shown"] = i->shown();
    if (auto* b = dynamic_cast<const BannerView*>(&ad)) {
        out["visible"] = b->visible();
        out["size"] = EnumName(b->size());
        out["position"] = EnumName(b->position());
        out["handlers"] = {{"OnAdLoaded", b->OnAdLoaded.size()},
                           {"OnAdFailedToLoad", b->OnAdFailedToLoad.size()},
                           {"OnAdOpening", b->OnAdOpening.size()},
                           {"OnAdClosed", b->OnAdClosed.size()},
                           {"OnAdLeavingApplication", b->OnAdLeavingApplication.size()}};
    }
    return out;
}

// A missing key leaves `out` as it was, so the default stands. A key that is present with another
// type, null included, throws.
void ReadString(const json& ads, const char* key, std::string& out) {
    auto it = ads.find(key);
    if (it == ads.end()) return;
    if (!it->is_string())
        throw std::runtime_error(std::string("settings.ads.") + key + " must be a string");
    out = it->get<std::string>();
}

bool IsHexDigits(const std::string& text, std::size_t count) {
    return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

}  // namespace

// A birthday or child-directed tag that was not set is written as null, so the record can tell
// "not set" from false.
json AdRequest::ToJson() const {
    json out = {{"testDevices", testDevices}, {"keywords", keywords},
                {"gender", EnumName(gender)}, {"birthday", nullptr},
                {"childDirected", nullptr},   {"extras", json::object()}};
    if (birthday) {
        char text[16];
        // Pads the parts with zeros: 2001, 3, 7 becomes "2001-03-07", whose 10 characters and
        // terminator fit in the 16 bytes.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", (*birthday)[0], (*birthday)[1],
                      (*birthday)[2]);
        out["birthday"] = text;
    }
    if (childDirected) out["childDirected"] = *childDirected;
    // Extras are a list of pairs but become one object here, so a key added twice keeps its last
    // value.
    for (auto& [k, v] : extras) out["extras"][k] = v;
    return out;
}

// Each setter changes the request held in the builder and returns the builder, so calls can be
// chained. Build hands out a copy, which later setter calls do not reach.
AdRequestBuilder& AdRequestBuilder::AddTestDevice(std::string device) {
    request_.testDevices.push_back(std::move(device));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::AddKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::SetGender(AdGender gender) {
    request_.gender = gender;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::SetBirthday(int year, int month, int day) {
    request_.birthday = std::array{year, month, day};
    return *this;
}
AdRequestBuilder& AdRequestBuilder::TagForChildDirectedTreatment(bool childDirected) {
    request_.childDirected = childDirected;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::AddExtra(std::string key, std::string value) {
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

// Null settings give the defaults, and so does each absent key. The first bad value throws, so a
// caller gets either complete settings or none.
AdSettings AdSettings::FromJson(const json& ads) {
    AdSettings s;
    if (ads.is_null()) return s;
    if (!ads.is_object()) throw std::runtime_error("settings.ads must be an object");
    ReadString(ads, "interstitialUnitId", s.interstitialUnitId);
    ReadString(ads, "bannerUnitId", s.bannerUnitId);
    ReadString(ads, "testDeviceId", s.testDeviceId);
    ReadString(ads, "promotedPackage", s.promotedPackage);
    ReadString(ads, "promotionEndpoint", s.promotionEndpoint);
    if (auto house = ads.find("house"); house != ads.end()) {
        if (!house->is_object()) throw std::runtime_error("settings.ads.house must be an object");
        ReadString(*house, "interstitialImage", s.houseInterstitialImage);
        ReadString(*house, "bannerImage", s.houseBannerImage);
        ReadString(*house, "clickUrl", s.houseClickUrl);
        ReadString(*house, "endpoint", s.houseEndpoint);
        if (auto d = house->find("loadSeconds"); d != house->end()) {
            // Zero is accepted and a negative number is not. Without the key, the default of half
            // a second stands.
            const std::optional<float> seconds = FloatIn(*d);
            if (!seconds || *seconds < 0)
                throw std::runtime_error(
                    "settings.ads.house.loadSeconds must be a number from 0 to the float range");
            s.houseLoadSeconds = *seconds;
        }
    }
    // An empty id passes because the key is optional; anything else must have exactly 32 digits,
    // in either letter case.
    if (!s.testDeviceId.empty() && !IsHexDigits(s.testDeviceId, 32))
        throw std::runtime_error("settings.ads.testDeviceId must be 32 hexadecimal digits");
    return s;
}

bool IsOpenableLink(const std::string& url) {
    // Only the characters an address may hold: no spaces, quotes, backquotes or pipes.
    constexpr std::string_view kUrlCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
    // Both tests must pass. One character outside the list rejects the whole link, so letters
    // beyond ASCII have to arrive percent-encoded.
    return os::IsOpenableUrl(url) && url.find_first_not_of(kUrlCharacters) == std::string::npos;
}

void Ad::LoadAd(const AdRequest& request) {
    if (!service_) return;
    service_->Record({{"call", "LoadAd"}, {"ad", id_}, {"request", request.ToJson()}});
    if (adUnitId_.empty()) {
        // A build without its ad unit ids still plays; the ad just never arrives.
        state_ = AdLoadState::Loading;
        // This settles the load at once, so a banner's failure handlers run before LoadAd returns.
        // Loading has to be set first, because FailLoad ignores an ad in any other state.
        service_->FailLoad(*this, "no ad unit id is set in the build settings");
        return;
    }
    // Set before the backend is called, since a backend that settles the load inside BeginLoad
    // would otherwise be ignored by CompleteLoad and FailLoad.
    state_ = AdLoadState::Loading;
    service_->backend_->BeginLoad(*this);
}

// The question goes into the record with its answer. Asking again with the same answer only raises
// a count, while a changed answer starts a new entry.
bool InterstitialAd::IsLoaded() const {
    bool loaded = service_ && loadState() == AdLoadState::Loaded && !shown_;
    if (service_) service_->Record({{"call", "IsLoaded"}, {"ad", id()}, {"result", loaded}});
    return loaded;
}

void InterstitialAd::Show() {
    if (!service_) return;
    service_->Record({{"call", "Show"}, {"ad", id()}});
    // LoadAd does not reset shown_, so loading a spent interstitial again does not make it
    // showable; a further showing needs a new ad.
    if (loadState() != AdLoadState::Loaded || shown_) {
        service_->Log("Ads: interstitial " + std::to_string(id()) + " is not loaded; not shown");
        return;
    }
    // Set before the backend takes over, so a second Show is refused from here on.
    shown_ = true;
    service_->Event(*this, "shown");
    service_->backend_->Show(*this);
}

void BannerView::Show() {
    if (!service_) return;
    service_->Record({{"call", "Show"}, {"ad", id()}});
    // Only the wish is stored. VisibleBanners combines it with the load state, so a Show made
    // before the load has finished still takes effect.
    visible_ = true;
}

void BannerView::Hide() {
    if (!service_) return;
    service_->Record({{"call", "Hide"}, {"ad", id()}});
    visible_ = false;
}

// An unknown name gives null. The AdService constructor calls the factory without a test, so
// callers must check the result first.
AdBackendFactory AdBackendNamed(std::string_view name) {
    if (name == "house") return MakeHouseBackend;
    if (name == "recording") return MakeRecordingBackend;
    return nullptr;
}

AdService::AdService(Engine& engine, AdSettings settings, AdBackendFactory makeBackend)
    : engine_(engine), settings_(std::move(settings)) {
    backend_ = makeBackend(*this);  // once the service it is handed is whole
}

// ads_ lists interstitials and banners alike, so one pass reaches both kinds.
AdService::~AdService() {
    // Ads the game still holds (a shared interstitial) go quiet rather than dangle.
    for (auto& weak : ads_)
        if (auto ad = weak.lock()) ad->service_ = nullptr;
}

std::shared_ptr<InterstitialAd> AdService::CreateInterstitial(const std::string& adUnitId) {
    // The constructor is not public. This class is a friend but std::make_shared is not, hence the
    // plain new.
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd(this, nextId_++, adUnitId));
    ads_.push_back(ad);
    Record({{"call", "CreateInterstitial"}, {"ad", ad->id()}, {"adUnitId", adUnitId}});
    return ad;
}

std::shared_ptr<BannerView> AdService::CreateBanner(const std::string& adUnitId, AdSize size,
                                                    AdPosition position) {
    std::shared_ptr<BannerView> ad(new BannerView(this, nextId_++, adUnitId, size, position));
    ads_.push_back(ad);
    // This shared copy keeps the banner alive when the game drops its own pointer. OnSceneLoaded
    // relies on it counting as one use.
    banners_.push_back(ad);
    Record({{"call", "CreateBanner"},
            {"ad", ad->id()},
            {"adUnitId", adUnitId},
            {"size", EnumName(size)},
            {"position", EnumName(position)}});
    return ad;
}

void AdService::CompleteLoad(Ad& ad, AdCreative creative) {
    // Only a load in progress can be settled, so a late or repeated result changes nothing. State
    // and creative are both set before OnLoaded, so handlers find the ad complete.
    if (ad.state_ != AdLoadState::Loading) return;
    ad.state_ = AdLoadState::Loaded;
    ad.creative_ = std::move(creative);
    Event(ad, "loaded");
    ad.OnLoaded();
}

void AdService::FailLoad(Ad& ad, const std::string& message) {
    if (ad.state_ != AdLoadState::Loading) return;
    // The creative of an earlier load is not cleared here, so check the state before using it.
    ad.state_ = AdLoadState::Failed;
    Event(ad, "failedToLoad", message);
    ad.OnFailed(message);
}

// The order is that of creation, not of the LoadAd calls. The pointers do not keep their ads
// alive, so use them at once and do not store them.
std::vector<Ad*> AdService::Loading() const {
    std::vector<Ad*> out;
    for (auto& weak : ads_)
        if (auto ad = weak.lock(); ad && ad->state_ == AdLoadState::Loading)
            out.push_back(ad.get());
    return out;
}

std::vector<BannerView*> AdService::VisibleBanners() const {
    std::vector<BannerView*> out;
    for (auto& b : banners_)
        if (b->visible() && b->loadState() == AdLoadState::Loaded) out.push_back(b.get());
    return out;
}

// Folds a repeat into the last entry, comparing copies without "frame" and "times". The same
// IsLoaded answer in frames 10, 11 and 12 leaves one entry with frame 10 and times 3. Only the
// last entry is compared, so a different call in between starts a new one.
void AdService::Record(json call) {
    call["frame"] = engine_.timeState.frameCount;
    if (!calls_.empty()) {
        json& last = calls_.back();
        json a = last, b = call;
        for (json* j : {&a, &b}) {
            j->erase("frame");
            j->erase("times");
        }
        if (a == b) {
            last["times"] = last.value("times", 1) + 1;
            return;
        }
    }
    calls_.push_back(std::move(call));
}

void AdService::Event(const Ad& ad, const std::string& event, const std::string& detail) {
    // Events carry an "event" key where calls carry "call"; DumpState needs one of the two in
    // every entry to name it.
    json entry = {{"event", event}, {"ad", ad.id()}};
    if (!detail.empty()) entry["message"] = detail;
    Record(std::move(entry));
    Log("Ads: " + std::string(ad.kind()) + " " + std::to_string(ad.id()) + " " + event +
        (detail.empty() ? "" : ": " + detail));
}

void AdService::Log(const std::string& line) const {
    engine_.log.Info(line);
}

void AdService::BeginFrame() {
    // What the backend takes (a press on a banner, everything while an ad is up) the game does
    // not see this frame.
    InputState game = engine_.input;
    // The backend edits a copy, and the engine's input is replaced only when Frame returns true.
    // Covering is asked afterwards, so it reflects whatever Frame has just changed.
    if (backend_->Frame(game)) engine_.ReplaceGameInput(std::move(game));
    // The game behind a full-screen ad is paused, as a phone pauses it: no game time passes,
    // whatever the time scale says.
    if (backend_->Covering()) engine_.HoldGame();
}

void AdService::OnSceneLoaded(Scene&) {
    // Banners that nobody holds and nobody can show again.
    std::erase_if(banners_, [](const std::shared_ptr<BannerView>& b) {
        // A use count of 1 is the service's own pointer. A hidden banner that the game still holds
        // counts at least 2 and stays, since it may be shown again.
        return b.use_count() == 1 && !b->visible();
    });
    // Runs after the banners are dropped, so their weak entries have expired too and go in the
    // same pass.
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& ad) { return ad.expired(); });
}

namespace {
constexpr std::int32_t kOverlayDepth = -1000;
}  // namespace

void AdService::EndGuiPass() {
    // Drawn last in the pass and at the front, over everything the game drew.
    overlay_ = backend_->Overlay();
    // The stored overlay has already been replaced, so an ad that has left the screen leaves the
    // state dump as well.
    if (overlay_.empty()) return;
    const float h = static_cast<float>(engine_.screen.height);
    // Depth and background colour are shared GUI state, saved here and put back after the loop so
    // that later drawing does not inherit the ad's values.
    std::int32_t depth = GUI::depth();
    Color background = GUI::backgroundColor();
    // Well below any depth a component uses, so the ad is at the front.
    GUI::SetDepth(kOverlayDepth);
    for (const AdOverlayItem& item : overlay_) {
        // Items measure y from the bottom of the screen and the GUI from the top. On a screen 800
        // high, a banner 100 high at y 0 gets 800 - 0 - 100 = 700.
        Rect r{item.rect.x, h - item.rect.y - item.rect.height, item.rect.width, item.rect.height};
        if (item.what == "close") {
            // A press on it is the backend's to see; the button is there to be seen and found.
            GUI::SetBackgroundColor({1, 1, 1, 0});
            GUI::Button(r, item.image);
        } else if (!item.image) {
            GUI::SetBackgroundColor(item.color);
            GUI::Box(r);
        } else {
            GUI::DrawTexture(r, item.image);
        }
    }
    GUI::SetBackgroundColor(background);
    GUI::SetDepth(depth);
}

void AdService::DumpState(json& state) const {
    json ads = json::array();
    for (auto& weak : ads_)
        if (auto ad = weak.lock()) ads.push_back(DumpAd(*ad));
    json overlay = json::array();
    for (auto& item : overlay_)
        overlay.push_back({{"what", item.what},
                           {"ad", item.adId},
                           {"image", FieldCodec<const Image*>::Write(item.image)},
                           {"rect", FieldCodec<Rect>::Write(item.rect)}});
    // How often each call and event happened, for scripts to check at a glance.
    json counts = json::object();
    // An entry without "times" stands for one call. Entries with the same name add up across ads,
    // so Show counts interstitials and banners together: times 3 and a single one give 4.
    for (const json& c : calls_) {
        std::string name =
            c.contains("call") ? c["call"].get<std::string>() : c["event"].get<std::string>();
        counts[name] = counts.value(name, 0) + c.value("times", 1);
    }
    state["ads"] = {{"backend", backend_->name()},
                    {"counts", std::move(counts)},
                    {"calls", calls_},
                    {"live", std::move(ads)},
                    {"overlay", std::move(overlay)}};
}

bool AdService::PlayStep(const std::string& verb, const json& arg) {
    // False leaves the verb to others. Once the verb is ours, a wrong backend, a bad argument or
    // nothing to settle throws instead.
    if (verb != "ad_load") return false;
    if (std::string_view(backend_->name()) != "recording")
        throw std::invalid_argument("settles loads of the recording backend only");
    if (!arg.is_string() || (arg != "complete" && arg != "fail"))
        throw std::invalid_argument("takes \"complete\" or \"fail\"");
    // The list is taken before anything settles, so a load that a handler starts on an ad outside
    // it waits for the next step.
    std::vector<Ad*> loading = Loading();
    if (loading.empty()) throw std::invalid_argument("no ad is loading");
    for (Ad* ad : loading) {
        if (arg == "complete")
            CompleteLoad(*ad, {});
        else
            FailLoad(*ad, "No fill");
    }
    return true;
}

// Null both without a running engine and with one that has no ad service, so the functions in Ads
// can be called in either case.
AdService* CurrentAdService() {
    return Engine::HasCurrent() ? Engine::Current().services.Get<AdService>() : nullptr;
}

namespace Ads {
std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) {
    AdService* s = CurrentAdService();
    return s ? s->CreateInterstitial(adUnitId) : nullptr;
}
std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                         AdPosition position) {
    AdService* s = CurrentAdService();
    return s ? s->CreateBanner(adUnitId, size, position) : nullptr;
}
const AdSettings& settings() {
    // Static, because the function returns a reference that must stay valid after the call.
    static const AdSettings none;
    AdService* s = CurrentAdService();
    return s ? s->settings() : none;
}
}  // namespace Ads

namespace {
template <class T>
void ReadAdRef(const json& j, std::shared_ptr<T>& out) {
    // A script may clear a shared ad; ads themselves come only from the service.
    if (!j.is_null()) throw FieldError("an ad can only be set to null");
    // Releases this pointer only; the ad lives on while anything else holds it.
    out.reset();
}
// Writes a short reference rather than the whole ad. The id leads to the full entry under "live"
// in the state dump.
template <class T>
json WriteAdRef(const std::shared_ptr<T>& ad) {
    if (!ad) return nullptr;
    return {{"ad", ad->id()}, {"state", EnumName(ad->loadState())}};
}
}  // namespace

void FieldCodec<std::shared_ptr<InterstitialAd>>::Read(const json& j,
                                                       std::shared_ptr<InterstitialAd>& out,
                                                       FieldContext&) {
    ReadAdRef(j, out);
}
json FieldCodec<std::shared_ptr<InterstitialAd>>::Write(const std::shared_ptr<InterstitialAd>& ad) {
    return WriteAdRef(ad);
}
void FieldCodec<std::shared_ptr<BannerView>>::Read(const json& j, std::shared_ptr<BannerView>& out,
                                                   FieldContext&) {
    ReadAdRef(j, out);
}
json FieldCodec<std::shared_ptr<BannerView>>::Write(const std::shared_ptr<BannerView>& ad) {
    return WriteAdRef(ad);
}

}  // namespace platform
