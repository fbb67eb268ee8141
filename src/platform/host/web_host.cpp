#include "platform/host/web_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <SDL2/SDL.h>

#include "platform/audio/audio_sdl.h"
#include "platform/gui/gui_system.h"
#include "platform/host/drawn_game.h"
#include "platform/host/frame_loop.h"
#include "platform/os/os.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"

namespace platform {

namespace {

// clang-format off
EM_JS(int, IsIPhoneBrowser, (), {
    return /iPhone|iPad|iPod/.test(navigator.userAgent) ||
           (navigator.platform === "MacIntel" && navigator.maxTouchPoints > 1);
});
EM_JS(void, ReadBrowserLanguage, (char* out, int size), {
    stringToUTF8(navigator.language || "", out, size);
});
// Tells the page how the game is doing: the first frame drawn (the page hides its loading
// text then) and the time that frames take, for the page's own figures.
EM_JS(void, ReportFrame, (double frameMs, double frames), {
    const stats = globalThis.roadhauler || (globalThis.roadhauler = {});
    if (frames === 1) {
        stats.firstFrameMs = performance.now();
        if (Module.onFirstFrame) Module.onFirstFrame();
    }
    stats.frames = frames;
    stats.workMs = (stats.workMs || 0) + frameMs;
});
// A phone opens its keyboard for an input element of the page only: the page focuses one of
// its own while a text field of the game has the focus (web/index.html), and hands back the
// field's text as that keyboard edits it.
EM_JS(void, ShowKeyboard, (const char* text, int selectAll), {
    if (Module.showKeyboard) Module.showKeyboard(UTF8ToString(text), !!selectAll);
});
EM_JS(void, HideKeyboard, (), {
    if (Module.hideKeyboard) Module.hideKeyboard();
});
// The bytes of the text that the keyboard typed since the last frame, -1 for none.
EM_JS(int, KeyboardTextBytes, (), {
    return Module.keyboardText == null ? -1 : lengthBytesUTF8(Module.keyboardText);
});
EM_JS(void, TakeKeyboardText, (char* out, int size), {
    stringToUTF8(Module.keyboardText, out, size);
    Module.keyboardText = null;
});
// The page's size in CSS pixels, which the canvas fills.
EM_JS(int, PageWidth, (), { return window.innerWidth; });
EM_JS(int, PageHeight, (), { return window.innerHeight; });
// The page's safe-area inset of one side (0 left, 1 right, 2 top, 3 bottom) in CSS pixels, as
// the browser gives it to the page's probe (CSS env(safe-area-inset-*)).
EM_JS(double, PageInset, (int side), {
    const probe = document.getElementById("safe-area");
    if (!probe) return 0;
    const sides = ["paddingLeft", "paddingRight", "paddingTop", "paddingBottom"];
    return parseFloat(getComputedStyle(probe)[sides[side]]) || 0;
});
// clang-format on

// A long stall (a tab in the background) counts as this much game time at most.
constexpr float kMaxFrameSeconds = 0.1f;

// The browser's audio device opened after the first frame is drawn: making the page's audio
// context takes tens of milliseconds on a first visit, and a page may not sound before the
// player's first touch anyway. Until then the mixer waits, as it does for a device.
class LateSdlAudio : public AudioBackend {
  public:
    LateSdlAudio(Mixer& mixer, Log& log) : mixer_(mixer), log_(log) {}
    const char* name() const override { return "sdl"; }
    void Frame(Mixer& mixer, float seconds) override {
        if (frames_ < 2 && ++frames_ == 2) device_ = MakeSdlAudioBackend(mixer_, log_);
        if (device_) device_->Frame(mixer, seconds);
    }

  private:
    Mixer& mixer_;
    Log& log_;
    int frames_ = 0;
    std::unique_ptr<AudioBackend> device_;
};

std::unique_ptr<AudioBackend> MakeLateSdlAudio(Mixer& mixer, Log& log) {
    return std::make_unique<LateSdlAudio>(mixer, log);
}

// Links open in a new tab, through the same filter as the desktop's opener; a file the game
// saves is offered as a download.
constexpr Backends kWebBackends{.http = MakeFetchHttp,
                                .prefs = OpenBrowserPrefs,
                                .audio = MakeLateSdlAudio,
                                .drawing = MakeGlDrawing,
                                .openUrl = os::OpenUrlInNewTab,
                                .offerSavedFile = OfferDownload};

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

void FollowWithKeyboard(GuiSystem& gui) {
    gui.onTextFocus = [](const GuiSystem::FocusedField* field) {
        if (field)
            ShowKeyboard(field->text.c_str(), field->selectAll);
        else
            HideKeyboard();
    };
}

void TakeKeyboardEdit(GuiSystem& gui) {
    const int bytes = KeyboardTextBytes();
    if (bytes < 0) return;
    std::string text(static_cast<std::size_t>(bytes) + 1, '\0');
    TakeKeyboardText(text.data(), bytes + 1);
    text.resize(static_cast<std::size_t>(bytes));
    gui.ReplaceFocusedText(std::move(text));
}

}  // namespace

// What the page may ask of the running game, as JSON: the scene, the screen size, the drawn
// rectangle of every screen texture shown (pixels from the bottom-left) and every text shown,
// the last GUI pass's calls (rectangles from the top-left), and the store. The browser test taps
// where the game draws a button, as the simulator's "at" does, and reads what the player reads.
extern "C" EMSCRIPTEN_KEEPALIVE const char* roadhauler_inspect() {
    static std::string text;
    Engine& e = Engine::Current();
    nlohmann::json textures = nlohmann::json::object();
    nlohmann::json texts = nlohmann::json::array();
    e.ForEachActive([&](Component& c) {
        if (auto* t = dynamic_cast<ScreenTexture*>(&c)) {
            Rect r = t->DrawnRect();
            textures[t->gameObject().Path()] = {{"rect", {r.x, r.y, r.width, r.height}},
                                                {"image", t->texture ? t->texture->name : ""}};
        } else if (auto* s = dynamic_cast<ScreenText*>(&c); s && !s->text.empty()) {
            texts.push_back(s->text);
        }
    });
    nlohmann::json gui = nlohmann::json::array();
    if (auto* system = e.services.Get<GuiSystem>())
        for (const GuiCall& call : system->calls())
            gui.push_back({{"kind", EnumName(call.kind)},
                           {"rect", {call.rect.x, call.rect.y, call.rect.width, call.rect.height}},
                           {"text", call.text}});
    text = nlohmann::json{{"scene", SceneManager::activeSceneName()},
                          {"screen", {e.screen.width, e.screen.height}},
                          {"platform", e.application.platform == RuntimePlatform::IPhonePlayer
                                           ? "iphone"
                                           : "android"},
                          {"textures", std::move(textures)},
                          {"texts", std::move(texts)},
                          {"gui", std::move(gui)},
                          {"prefs", e.prefs ? e.prefs->Dump() : nlohmann::json::object()}}
               .dump();
    return text.c_str();
}

RuntimePlatform BrowserPlatform() {
    return IsIPhoneBrowser() ? RuntimePlatform::IPhonePlayer : RuntimePlatform::Android;
}

std::string BrowserLanguage() {
    char tag[64] = {};
    ReadBrowserLanguage(tag, sizeof tag);
    return tag;
}

WebGame::WebGame(const WebOptions& options) : input_(true) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        Fail("SDL could not start its video");
    // OpenGL ES 3.0 is WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The window is the page, drawn at the display's own density.
    window_ = SDL_CreateWindow("Road Hauler", 0, 0, PageWidth(), PageHeight(),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) Fail("The canvas could not be used");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) Fail("This browser offers no WebGL 2");

    GameOptions game = options.game;
    SDL_GL_GetDrawableSize(window_, &game.screenWidth, &game.screenHeight);
    engine_ = CreateDrawnGame(game, kWebBackends, options.scene);
    if (auto* gui = engine_->services.Get<GuiSystem>()) FollowWithKeyboard(*gui);
    SDL_StartTextInput();
    lastMs_ = emscripten_get_now();
}

WebGame::~WebGame() {
    engine_.reset();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

void WebGame::Frame() {
    double start = emscripten_get_now();
    Engine& e = *engine_;
    input_.BeginFrame(e.input);
    // A phone turned round, or a browser window resized: the canvas follows the page.
    int pageW = PageWidth(), pageH = PageHeight();
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    if (pageW != windowW || pageH != windowH) {
        SDL_SetWindowSize(window_, pageW, pageH);
        SDL_GetWindowSize(window_, &windowW, &windowH);
    }
    int screenW = 0, screenH = 0;
    SDL_GL_GetDrawableSize(window_, &screenW, &screenH);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        input_.Handle(event, e.input, {float(screenW), float(screenH)},
                      {float(windowW), float(windowH)});
    e.screen.width = screenW;
    e.screen.height = screenH;
    // A notch or rounded corners: the page's insets, in the drawing's pixels.
    const double density = windowW > 0 ? double(screenW) / double(windowW) : 1.0;
    const auto inset = [density](int side) {
        return static_cast<int>(std::lround(PageInset(side) * density));
    };
    e.screen.insets = {inset(0), inset(1), inset(2), inset(3)};
    if (auto* gui = e.services.Get<GuiSystem>()) TakeKeyboardEdit(*gui);
    float seconds = static_cast<float>((start - lastMs_) / 1000.0);
    lastMs_ = start;
    RunFrame(e, std::clamp(seconds, 0.0f, kMaxFrameSeconds));
    SDL_GL_SwapWindow(window_);
    e.input.Advance();
    ReportFrame(emscripten_get_now() - start, double(++frames_));
}

void WebGame::Run() {
    // The browser paces the frames to its display; the game's target rate has no say here.
    emscripten_set_main_loop_arg([](void* game) { static_cast<WebGame*>(game)->Frame(); }, this, 0,
                                 false);
}

}  // namespace platform
