#include "ads/promotion_feed.h"

#include <cmath>

#include "platform/ads/ads.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"
#include "platform/screen/screen_elements.h"
#include "platform/screen/screen_presses.h"

namespace ads {

using namespace platform;

std::int32_t debe::goster = 1;

namespace {

void SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// The picture's place on the screen: its width and height once the picture has arrived.
Vector2 PictureSize() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    return {w + w / -9.0f, h / 1.2f};
}

}  // namespace

void debe::Start() {
    StartCoroutine(FeedRoutine());
}

// Leaves goster alone, so each caller decides whether the feed is over for the run or may be tried
// again.
void debe::Dismiss(bool hidePicture) {
    if (hidePicture)
        if (auto* picture = GetComponent<ScreenTexture>()) picture->SetEnabled(false);
    SetActive(elemanlar, true);
    gameObject().SetActive(false);
}

std::optional<debe::Reply> debe::SplitReply(std::string_view text) {
    // A reply from a text file on a server ends in a line break, which is no part of the
    // picture's address.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // Otherwise fields as they stand, whitespace included.
    const std::string_view rest = text.substr(comma + 1);
    // "a,b,c" gives a and b and drops the rest; "a," gives an empty address, since a comma alone
    // is enough to count as a reply.
    return Reply{std::string(text.substr(0, comma)), std::string(rest.substr(0, rest.find(',')))};
}

Routine debe::FeedRoutine() {
    if (goster != 1) {
        Dismiss(true);
        co_return;
    }
    SetActive(elemanlar, false);
    ciz = 1;
    HttpRequest reply = Http::Get(Ads::settings().promotionEndpoint, HttpBody::Text);
    co_await reply;
    if (!reply.error().empty()) {
        Dismiss(false);
        co_return;
    }
    const std::optional<Reply> fields = SplitReply(reply.text());
    if (!fields) {
        Dismiss(true);
        co_return;
    }
    marketlink = fields->marketlink;
    url = fields->url;
    Debug::Log(marketlink);
    Debug::Log(url);

    // A picture larger than its place is kept at the size it is drawn at.
    const Vector2 place = PictureSize();
    picture_ =
        Http::Get(url, HttpBody::Picture, {int(std::ceil(place.x)), int(std::ceil(place.y))});
    co_await picture_;
    // Without its picture the promotion would be an empty screen whose close button cannot be
    // seen: the menu comes back, as for a failed reply.
    if (!picture_.error().empty() || !picture_.texture()) {
        Debug::LogWarning("The promotion's picture '" + url + "' is not shown: " +
                          (picture_.error().empty() ? picture_.imageNote() : picture_.error()));
        Dismiss(false);
        co_return;
    }
    if (!picture_.imageNote().empty())
        Debug::Log("The promotion's picture '" + url + "' is " + picture_.imageNote());
    if (auto* picture = GetComponent<ScreenTexture>()) picture->texture = picture_.texture();
    ciz = 1;
    cizbutton = 1;
}

void debe::Update() {
    auto* picture = GetComponent<ScreenTexture>();
    if (!picture) return;
    if (ciz == 1) {
        const float w = static_cast<float>(Screen::width());
        const float h = static_cast<float>(Screen::height());
        const Vector2 size = PictureSize();
        Rect& r = picture->pixelInset;
        r = {(w - r.width) * 0.5f, (h - r.height) * 0.5f - 10.0f, size.x, size.y};
        ciz = 0;
    }
    // Counted before acting, as the first touch hides the picture and every finger acts.
    for (int n = TouchesBeganOn(picture); n > 0; --n) {
        picture->SetEnabled(false);
        SetActive(elemanlar, true);
        goster = 2;
        // The link comes from the network: only a store or web address goes to the opener.
        if (IsOpenableLink(marketlink))
            Application::OpenURL(marketlink);
        else
            Debug::LogWarning("The promotion's store link '" + marketlink +
                              "' is not a store or web address; not opened");
        gameObject().SetActive(false);
    }
}

void debe::OnGUI() {
    if (goster != 1 || cizbutton != 1) return;
    auto* picture = GetComponent<ScreenTexture>();
    if (!picture) return;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const Rect& r = picture->pixelInset;
    GUI::SetBackgroundColor({0, 0, 0, 0});
    // Sits near the picture's right edge: at 900 x 600 with an 800 x 500 picture, x is 850 - 36 =
    // 814, y about 18 and each side 75.
    if (GUI::Button({(w + r.width) * 0.5f + w / -25.0f, (h - r.height) / 3.0f - 15.0f, w / 12.0f,
                     w / 12.0f},
                    btnTexture)) {
        goster = 2;
        Dismiss(true);
    }
}

void debe::Describe(platform::ClassBuilder<debe>& c) {
    c.field("elemanlar", &debe::elemanlar)
        .field("btnTexture", &debe::btnTexture)
        .field("marketlink", &debe::marketlink)
        .field("url", &debe::url)
        .field("ciz", &debe::ciz)
        .field("cizbutton", &debe::cizbutton)
        .shared("goster", &debe::goster);
}

}  // namespace ads
