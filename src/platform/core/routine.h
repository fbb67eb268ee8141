#pragma once
// Routines: C++20 coroutines that the engine resumes on the main thread. A routine waits with
//   co_await WaitForSeconds{s};     // seconds of game time (stands still at time scale 0)
//   co_await NextFrame{};           // the next frame's routine step
//   co_await WaitForEndOfFrame{};   // the end of this frame, after rendering
//   co_await anything with `bool IsDone() const` (an HTTP request, another routine, ...)
// and stops for good when its component's object is deactivated or destroyed.
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include "platform/core/coroutine.h"

namespace platform {

struct TimeState;

struct WaitForSeconds {
    float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};

template <class T>
concept Pollable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

enum class WaitPhase { Routines, EndOfFrame };

// What a suspended routine waits for.
struct RoutineWait {
    WaitPhase phase = WaitPhase::Routines;
    std::function<bool()> ready;  // checked at the routine step of each frame
};

// Shared between a running routine and the handles given out for it.
struct RoutineState {
    bool done = false;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        // The clock of the engine whose scheduler runs the routine, set before its first step:
        // waits count that engine's game time and frames.
        const TimeState* clock = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state->done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }  // game code raises no errors

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForEndOfFrame);
        template <Pollable T>
        std::suspend_always await_transform(T pollable) {
            wait = {WaitPhase::Routines, [p = std::move(pollable)] { return bool(p.IsDone()); }};
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Given out for a started routine; can itself be awaited.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool IsDone() const { return !state_ || state_->done; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

  private:
    std::shared_ptr<RoutineState> state_;
};

}  // namespace platform
