/*
 * Sends one request at start and polls it from Update until it is done, then either changes scene
 * or reveals the panel. The request and its pending flag carry the state between frames. The
 * layout part of Update does not depend on the answer, so the panel is already being placed while
 * the check runs.
 */
#include "menus/net_panel.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/http/http.h"

namespace menus::panel {

using namespace platform;

namespace {

ScreenTexture* TextureOf(const Ref<GameObject>& object) {
    return object ? object->GetComponent<ScreenTexture>() : nullptr;
}

void Show(const Ref<GameObject>& object) {
    if (object) object->SetActive(true);
}

}  // namespace

void ortala::CheckForInternetConnection() {
    check_ = Http::Probe(Settings::GetString("probeUrl"));
    // Must be set before the call below, which returns at once while it is false.
    checking_ = true;
    ActOnTheAnswer();
}

void ortala::ActOnTheAnswer() {
    if (!checking_ || !check_.IsDone()) return;
    // Cleared before either branch, so one probe is acted on once although Update calls this every
    // frame.
    checking_ = false;
    // An empty error text is what counts as being online; nothing else in the reply is looked at.
    if (!check_.error().empty()) {
        SceneManager::LoadScene("anasayfaa");
        return;
    }
    if (loading) loading->SetEnabled(false);
    Show(resim);
    Show(indir);
    Show(kapat);
    if (baslik) baslik->SetEnabled(true);
}

void ortala::Start() {
    CheckForInternetConnection();
}

void ortala::Update() {
    ActOnTheAnswer();
    const float halfW = static_cast<float>(Screen::width() / 2);
    const float halfH = static_cast<float>(Screen::height() / 2);
    const float W = static_cast<float>(Screen::width());
    const float H = static_cast<float>(Screen::height());
    // Centred on the size of the previous frame, then resized: exact from the second frame.
    if (ScreenTexture* r = TextureOf(resim)) {
        // A 1400 by 800 screen settles at a 1000 by 500 panel with x = 700 - 500 = 200 and y = 400
        // - 250 + 10 = 160.
        r->pixelInset.x = halfW + r->pixelInset.width * -0.5f;
        r->pixelInset.y = halfH + r->pixelInset.height * -0.5f + 10;
        r->pixelInset.width = W / 1.4f;
        r->pixelInset.height = H / 1.6f;
    }
    // The buttons leave 10 pixels on each side of the screen's middle; the left one subtracts its
    // own width because x is its left edge.
    if (ScreenTexture* left = TextureOf(indir))
        left->pixelInset.x = halfW - (left->pixelInset.width + 10);
    if (ScreenTexture* right = TextureOf(kapat))
        right->pixelInset.x = static_cast<float>(Screen::width() / 2 + 10);
}

void ortala::Describe(platform::ClassBuilder<ortala>& c) {
    c.field("resim", &ortala::resim)
        .field("indir", &ortala::indir)
        .field("kapat", &ortala::kapat)
        .field("baslik", &ortala::baslik)
        .field("loading", &ortala::loading)
        .method("CheckForInternetConnection", &ortala::CheckForInternetConnection);
}

}  // namespace menus::panel
