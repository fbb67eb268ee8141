#include "platform/host/desktop_host.h"

#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <SDL2/SDL.h>

#include "platform/audio/audio_sdl.h"
#include "platform/host/drawn_game.h"
#include "platform/host/frame_loop.h"
#include "platform/os/os.h"

namespace platform {

namespace {
bool IsPhone(RuntimePlatform p) {
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
// A long stall (a dragged window, a breakpoint) counts as this much game time at most.
constexpr float kMaxFrameSeconds = 0.1f;

constexpr Backends kDesktopBackends{.http = MakeCurlHttp,
                                    .prefs = OpenSqlitePrefs,
                                    .audio = MakeSdlAudioBackend,
                                    .drawing = MakeGlDrawing,
                                    .openUrl = os::OpenUrlOnDesktop};
// SIGTERM ends the game within this time in every state: the next frame stops the loop, and the
// game leaves without its clean-up. Should the start-up or a frame hold it longer, the process
// ends here. Every saved value is on disk already, as after a kill.
constexpr auto kTerminateWithin = std::chrono::milliseconds(40);
constexpr int kTerminatedStatus = 128 + SIGTERM;

std::atomic<bool> terminationPending{false};
sem_t terminationAsked;

void OnTerminate(int) {
    terminationPending.store(true);
    sem_post(&terminationAsked);  // the one call a signal handler may make to wake a thread
}

// Installed before SDL starts, so SDL leaves SIGTERM to us.
void EndPromptlyOnTerminate() {
    static std::once_flag once;
    std::call_once(once, [] {
        sem_init(&terminationAsked, 0, 0);
        std::thread([] {
            for (;;) {
                while (sem_wait(&terminationAsked) != 0) {
                }
                std::this_thread::sleep_for(kTerminateWithin);
                if (terminationPending) _exit(kTerminatedStatus);  // no frame took it in time
            }
        }).detach();
        struct sigaction action = {};
        action.sa_handler = OnTerminate;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
    });
}

}  // namespace

DesktopGame::DesktopGame(const DesktopOptions& options)
    : options_(options), input_(IsPhone(options.game.platform)) {
    EndPromptlyOnTerminate();
    window_ = std::make_unique<DesktopWindow>(options.window);
    GameOptions game = options.game;
    game.screenWidth = window_->width();
    game.screenHeight = window_->height();
    engine_ = CreateDrawnGame(game, kDesktopBackends, options.scene);
    SDL_StartTextInput();
    lastTick_ = SDL_GetPerformanceCounter();
}

DesktopGame::~DesktopGame() {
    SDL_StopTextInput();
    window_->MakeCurrent();
    engine_.reset();  // GL objects go while their context is still there
}

float DesktopGame::NextFrameSeconds() {
    if (options_.fixedFrameSeconds > 0) return options_.fixedFrameSeconds;
    std::uint64_t now = SDL_GetPerformanceCounter();
    float seconds =
        static_cast<float>(now - lastTick_) / static_cast<float>(SDL_GetPerformanceFrequency());
    lastTick_ = now;
    return std::clamp(seconds, 0.0f, kMaxFrameSeconds);
}

bool DesktopGame::Frame() {
    if (terminationPending.exchange(false)) terminated_ = true;
    if (terminated_) return false;
    Engine& e = *engine_;
    input_.BeginFrame(e.input);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) closed_ = true;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_->sdl(), &ww, &wh);
        input_.Handle(event, e.input, {float(e.screen.width), float(e.screen.height)},
                      {float(ww), float(wh)});
    }
    e.screen.width = window_->width();
    e.screen.height = window_->height();
    RunFrame(e, NextFrameSeconds());
    window_->Present();
    e.input.Advance();
    return !closed_ && !e.application.quitRequested;
}

void DesktopGame::Run() {
    std::uint64_t frequency = SDL_GetPerformanceFrequency();
    std::uint64_t deadline = SDL_GetPerformanceCounter();
    while (Frame()) {
        int fps = engine_->timeState.targetFrameRate;
        if (fps <= 0) fps = kDefaultFrameRate;
        deadline += frequency / static_cast<std::uint64_t>(fps);
        std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline) {
            deadline = now;  // behind: start the next frame at once rather than catch up in a burst
            continue;
        }
        // Sleep most of the wait, then spin the last millisecond for an even rhythm.
        std::uint64_t wait = deadline - now;
        if (wait * 1000 / frequency > 1)
            SDL_Delay(static_cast<Uint32>(wait * 1000 / frequency - 1));
        while (SDL_GetPerformanceCounter() < deadline) {
        }
    }
    if (!terminated_) return;
    // Without the clean-up, which takes longer than a terminated game may.
    engine_->prefs->RetryUnsaved();
    std::_Exit(engine_->prefs->unsavedCount() > 0 ? 2 : kTerminatedStatus);
}

}  // namespace platform
