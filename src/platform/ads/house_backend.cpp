#include <algorithm>
#include <map>

#include "platform/ads/backends.h"
#include "platform/core/facades.h"
#include "platform/http/http.h"
#include "platform/resources/resources.h"

namespace platform {

namespace {

using nlohmann::json;

// House ads: the game's own creatives, from content/images with the click-through of the
// build settings, or from the house endpoint when one is set. A load settles no sooner than
// the configured delay of real time, as over a network; a creative that cannot be had fails
// the load.
class HouseBackend : public AdBackend {
  public:
    explicit HouseBackend(AdService& service) : service_(service) {}

    const char* name() const override { return "house"; }

    void BeginLoad(Ad& ad) override {
        // A second load under the same id starts over: the reset drops an earlier request and
        // picture.
        Pending& p = pending_[ad.id()];
        p = {};
        // Taken from the unscaled clock, so a time scale of 0 does not hold a load up. At a clock
        // of 10 and a delay of 1.5 the load is due at 11.5.
        p.due = service_.engine().timeState.unscaledTime + service_.settings().houseLoadSeconds;
        if (!service_.settings().houseEndpoint.empty())
            p.answer = Http::Get(service_.settings().houseEndpoint, HttpBody::Text);
    }

    void Show(InterstitialAd& ad) override { showing_ = Showing{ad.id(), ad.creative()}; }

    // Returns true when it changed `input`. Loads are settled first, so they move on behind an
    // open interstitial too.
    bool Frame(InputState& input) override {
        Settle();
        if (showing_) {
            HandlePresses(input);
            // The frame that closes the ad still keeps its press from the game.
            InputState none;
            none.mousePosition = input.mousePosition;
            input = std::move(none);
            return true;
        }
        return PressBanners(input);
    }

    bool Covering() const override { return showing_.has_value(); }

    // Banners come first, then backdrop, creative and close button, so drawing in list order
    // leaves the button on top.
    std::vector<AdOverlayItem> Overlay() const override {
        std::vector<AdOverlayItem> items;
        for (BannerView* b : service_.VisibleBanners())
            items.push_back({"banner", b->id(), b->creative().image, BannerRect(*b), {1, 1, 1, 1}});
        if (showing_) {
            items.push_back({"backdrop", showing_->id, nullptr, Screen(), {0, 0, 0, 0.85f}});
            items.push_back({"interstitial",
                             showing_->id,
                             showing_->creative.image,
                             CreativeRect(),
                             {1, 1, 1, 1}});
            // Listed even when CloseImage finds no picture; CloseRect takes presses either way.
            items.push_back({"close", showing_->id, CloseImage(), CloseRect(), {1, 1, 1, 1}});
        }
        return items;
    }

  private:
    // Holds copies, so drawing and closing need not go back to the InterstitialAd.
    struct Showing {
        int id;
        AdCreative creative;
    };

    // A load in progress: the endpoint's answer, then the creative's picture.
    struct Pending {
        double due = 0;
        // Empty for a load from the content; Settle picks the source by it.
        std::optional<HttpRequest> answer;
        // Null until the endpoint's answer has been read. Shared, because the finished creative
        // keeps the request after this entry is gone.
        std::shared_ptr<HttpRequest> picture;
        std::string clickUrl;
    };

    // Goes through the loads the service still lists and carries the unfinished ones over into a
    // new map.
    void Settle() {
        std::map<int, Pending> still;  // loads of ads that have gone are dropped with them
        for (Ad* ad : service_.Loading()) {
            auto it = pending_.find(ad->id());
            if (it == pending_.end()) continue;
            Pending& p = it->second;
            bool banner = dynamic_cast<BannerView*>(ad) != nullptr;
            std::optional<std::string> failure;
            // Polled before the due time is looked at, so requests run during the delay and do not
            // add to it: with a delay of 1 s and 0.6 s of transfers the load settles after about 1
            // s, not 1.6 s.
            std::optional<AdCreative> creative =
                p.answer ? FromEndpoint(p, banner, failure) : FromContent(banner, failure);
            // Neither a creative nor a failure means a request is still on the way. A result that
            // comes early is not stored; the next frame works it out again from the same entry.
            if ((!creative && !failure) || !Due(p)) {
                still.emplace(ad->id(), std::move(p));
                continue;
            }
            if (failure)
                service_.FailLoad(*ad, *failure);
            else
                service_.CompleteLoad(*ad, std::move(*creative));
        }
        pending_ = std::move(still);
    }

    // Gives a creative or sets `failure` at once, so only the delay can keep a content load
    // waiting.
    std::optional<AdCreative> FromContent(bool banner, std::optional<std::string>& failure) const {
        const std::string& name = banner ? service_.settings().houseBannerImage
                                         : service_.settings().houseInterstitialImage;
        if (const Image* image = LoadImage(name))
            return AdCreative{image, service_.settings().houseClickUrl, nullptr};
        failure =
            name.empty() ? "no house creative is set" : "no house creative image '" + name + "'";
        return std::nullopt;
    }

    // Moves a load from the endpoint on: the creative once its picture has arrived, nothing
    // while a request is on the way or when it failed (`failure` says why). The endpoint answers
    //   {"interstitial": {"image": ADDRESS, "clickUrl": ADDRESS}, "banner": {...}}.
    std::optional<AdCreative> FromEndpoint(Pending& p, bool banner,
                                           std::optional<std::string>& failure) {
        if (!p.answer->IsDone()) return std::nullopt;
        if (!p.picture) {
            if (!p.answer->error().empty()) {
                failure = "house endpoint: " + p.answer->error();
                return std::nullopt;
            }
            json answer = json::parse(p.answer->text(), nullptr, false);
            const char* kind = banner ? "banner" : "interstitial";
            const json* entry =
                answer.is_object() && answer.contains(kind) ? &answer[kind] : nullptr;
            if (!entry || !entry->is_object() || !entry->value("image", json()).is_string()) {
                failure = std::string("house endpoint: no \"") + kind + "\" creative with an image";
                return std::nullopt;
            }
            const json& click = entry->value("clickUrl", json(""));
            p.clickUrl = click.is_string() ? click.get<std::string>() : "";
            // A creative is never drawn larger than the screen: a bigger picture is shrunk.
            p.picture = std::make_shared<HttpRequest>(
                Http::Get((*entry)["image"].get<std::string>(), HttpBody::Picture,
                          {Screen::width(), Screen::height()}));
        }
        if (!p.picture->IsDone()) return std::nullopt;
        if (!p.picture->error().empty() || !p.picture->texture()) {
            failure = "house creative '" + p.picture->url() +
                      "': " + (p.picture->error().empty() ? "not an image" : p.picture->error());
            return std::nullopt;
        }
        return AdCreative{p.picture->texture(), p.clickUrl, p.picture};
    }

    // The epsilon lets a frame count that misses the due time only by rounding.
    bool Due(const Pending& p) const {
        return service_.engine().timeState.unscaledTime + kTimeEpsilon >= p.due;
    }

    // Needs showing_ to be set. The back key closes the ad just as the close button does.
    void HandlePresses(const InputState& input) {
        std::vector<Vector2> presses;
        for (const Touch& t : input.touches)
            if (t.phase == TouchPhase::Began) presses.push_back(t.position);
        if (input.mouseDown[0]) presses.push_back(input.mousePosition);
        bool back = input.keyDown[static_cast<int>(kBackKey)];
        for (Vector2 p : presses) {
            // Tested before the creative, which may lie under the button; closing also ends the
            // loop, so later presses open nothing.
            if (CloseRect().Contains(p)) {
                back = true;
                break;
            }
            if (CreativeRect().Contains(p))
                ClickThrough("interstitial", showing_->id, showing_->creative.clickUrl);
        }
        // The reset comes last, as the log and the record still read the id.
        if (back) {
            service_.Log("Ads: interstitial " + std::to_string(showing_->id) + " closed");
            service_.Record({{"event", "closed"}, {"ad", showing_->id}});
            showing_.reset();
        }
    }

    // A press on a shown banner opens its click-through, and the game does not see it.
    bool PressBanners(InputState& input) {
        std::vector<BannerView*> banners = service_.VisibleBanners();
        if (banners.empty()) return false;
        bool changed = false;
        // True for a press on a banner even when its link is refused, so the game does not get
        // that press. The first banner in the list that contains the point wins.
        auto pressed = [&](Vector2 p) {
            for (BannerView* b : banners)
                if (BannerRect(*b).Contains(p)) {
                    if (ClickThrough(b->kind(), b->id(), b->creative().clickUrl)) {
                        b->OnAdOpening.Raise();
                        b->OnAdLeavingApplication.Raise();
                        b->OnAdClosed.Raise();
                    }
                    return changed = true;
                }
            return false;
        };
        std::erase_if(input.touches, [&](const Touch& t) {
            return t.phase == TouchPhase::Began && pressed(t.position);
        });
        // Held is cleared with down, or the game would see a held button in this frame without its
        // press.
        if (input.mouseDown[0] && pressed(input.mousePosition))
            input.mouseDown[0] = input.mouseHeld[0] = false;
        return changed;
    }

    // Both kinds of ad open links through here, so the address check covers the content's and the
    // endpoint's links alike. Returns whether the link was opened.
    bool ClickThrough(const char* kind, int id, const std::string& url) {
        std::string who = std::string("Ads: ") + kind + " " + std::to_string(id);
        if (!IsOpenableLink(url)) {
            service_.Log(who + " click-through '" + url +
                         "' is not a store or web address; not opened");
            return false;
        }
        service_.Record({{"event", "leavingApplication"}, {"ad", id}, {"url", url}});
        service_.Log(who + " opens " + url);
        Application::OpenURL(url);
        return true;
    }

    // Null without a resources system, for an empty name or for an unknown picture.
    const Image* LoadImage(const std::string& name) const {
        Resources* r = service_.engine().content.resources.get();
        return r && !name.empty() ? r->LoadImage(name) : nullptr;
    }
    const Image* CloseImage() const { return LoadImage("AdClose"); }

    // The origin is at the bottom left with y upwards, as the banner and close rectangles assume.
    Rect Screen() const {
        return {0, 0, float(service_.engine().screen.width),
                float(service_.engine().screen.height)};
    }

    // The creative as large as fits the screen, keeping its shape, centred.
    Rect CreativeRect() const {
        Rect s = Screen();
        const Image* image = showing_->creative.image;
        // Without a usable size the whole screen is taken, which also avoids dividing by zero.
        if (!image || image->width <= 0 || image->height <= 0) return s;
        // The smaller ratio fits both sides. A 640x960 picture on 1920x1080 gets min(3, 1.125), so
        // it becomes 720x1080 at x = 600.
        float scale = std::min(s.width / image->width, s.height / image->height);
        float w = image->width * scale, h = image->height * scale;
        return {(s.width - w) * 0.5f, (s.height - h) * 0.5f, w, h};
    }

    // A square in the top-right corner, a tenth of the shorter side, never too small to hit.
    Rect CloseRect() const {
        Rect s = Screen();
        // On 1920x1080 the side is 108 and the margin 27, which puts the corner at (1785, 945).
        // The minimum of 48 applies once the shorter side is under 480.
        float side = std::max(48.0f, std::min(s.width, s.height) * 0.1f);
        float margin = side * 0.25f;
        return {s.width - side - margin, s.height - side - margin, side, side};
    }

    // A smart banner spans the screen's width; its height follows the screen's height.
    Rect BannerRect(const BannerView& b) const {
        Rect s = Screen();
        // The limits belong to the smaller height: 400 gives 32, 720 gives 50 and 721 gives 90.
        float h = s.height <= 400 ? 32 : s.height <= 720 ? 50 : 90;
        // Other sizes are at most 320 wide and centred, so at x = 800 on a screen 1920 wide.
        float w = b.size() == AdSize::SmartBanner ? s.width : std::min(s.width, 320.0f);
        float y = b.position() == AdPosition::Bottom ? 0 : s.height - h;
        return {(s.width - w) * 0.5f, y, w, h};
    }

    AdService& service_;
    std::map<int, Pending> pending_;
    std::optional<Showing> showing_;
};

}  // namespace

// The caller owns the backend, which keeps a reference to `service` and must not outlive it.
std::unique_ptr<AdBackend> MakeHouseBackend(AdService& service) {
    return std::make_unique<HouseBackend>(service);
}

}  // namespace platform
