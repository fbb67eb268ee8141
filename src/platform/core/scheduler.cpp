/*
 * Runs a scene's timed work by game time: method calls looked up by name, and coroutines resumed
 * once their wait is over. StartRoutine runs a routine to its first wait, then RunRoutines polls
 * that wait once a pass. Cancelling one call or routine only marks its entry, and a later sweep
 * erases it, so running code can cancel itself or others without upsetting the loop that called
 * it.
 */
#include "platform/core/scheduler.h"

#include <sstream>

#include "platform/core/registry.h"

namespace platform {

// The deadline is fixed when the wait begins, in scaled time, so it doesn't come nearer at time
// scale 0. A wait of 0.5 begun at 2.0 is over once the time reaches 2.5, less the epsilon. The
// clock must be set before the first resume, as StartRoutine does.
std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    const TimeState& now = *clock;
    double until = now.time + w.seconds;
    wait = {WaitPhase::Routines, [&now, until] { return now.time + kTimeEpsilon >= until; }};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    const TimeState& now = *clock;
    std::int64_t frame = now.frameCount;
    wait = {WaitPhase::Routines, [&now, frame] { return now.frameCount > frame; }};
    return {};
}

// The phase alone does the waiting: the condition is true at once, but only an EndOfFrame pass
// looks at it.
std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = {WaitPhase::EndOfFrame, [] { return true; }};
    return {};
}

std::string FrameSecondsRange() {
    std::ostringstream text;
    text << "a frame time from " << kShortestFrameSeconds << " to " << kLongestFrameSeconds
         << " seconds";
    return text.str();
}

Scheduler::~Scheduler() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
}

void Scheduler::ScheduleInvoke(Component& c, std::string_view method, double delay, double period) {
    const ComponentClass* cls = c.componentClass();
    const MethodInfo* m = cls ? cls->FindMethod(method) : nullptr;
    // RunInvokes passes an empty argument array, so only methods without parameters are accepted.
    if (!m || m->arity != 0) {
        log_.Error("Trying to invoke method " + (cls ? cls->name : std::string("?")) + "." +
                   std::string(method) + " couldn't be called.");
        return;
    }
    invokes_.push_back({&c, c.lifetime(), std::string(method), time_.time + delay,
                        period > 0 ? period : (period < 0 ? -1.0 : 0.0)});
}

void Scheduler::CancelInvoke(Component& c, std::string_view method) {
    for (auto& e : invokes_)
        if (e.component == &c && e.method == method) e.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& c, std::string_view method) const {
    for (auto& e : invokes_)
        if (e.component == &c && e.method == method && !e.cancelled) return true;
    return false;
}

void Scheduler::CancelInvokes(const Component& c) {
    for (auto& inv : invokes_)
        if (inv.component == &c) inv.cancelled = true;
}

void Scheduler::RunInvokes() {
    const double now = time_.time;
    // By index: a call may schedule or cancel others.
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        // Catches up on every due time: with due 1.0, period 0.5 and now 2.1 the method runs for
        // 1.0, 1.5 and 2.0, and due ends at 2.5.
        while (!invokes_[i].cancelled && invokes_[i].due <= now + kTimeEpsilon) {
            InvokeEntry& e = invokes_[i];
            // The token tells that the component is gone before its pointer is followed.
            if (e.life.use_count() == 0) break;
            Component* c = e.component;
            // Settled before the call, so a one-off method can schedule itself again and already
            // counts as not invoking.
            if (e.period < 0)
                e.cancelled = true;
            else
                e.due += e.period > 0 ? e.period : time_.fixedDeltaTime;
            // A turn that falls while the object is inactive is lost, not postponed.
            if (!c->gameObject().activeInHierarchy() || c->gameObject().destroyed()) continue;
            std::string method = e.method;  // the call may grow invokes_
            c->componentClass()->FindMethod(method)->call(*c, nlohmann::json::array());
        }
    }
    std::erase_if(invokes_,
                  [](const InvokeEntry& e) { return e.cancelled || e.life.use_count() == 0; });
}

RoutineHandle Scheduler::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto state = h.promise().state;
    h.promise().clock = &time_;
    if (!owner.gameObject().activeInHierarchy()) {
        log_.Warning("Coroutine couldn't be started because the game object '" +
                     owner.gameObject().name + "' is inactive!");
        h.destroy();
        state->done = true;
        return RoutineHandle(state);
    }
    // Listed before it first runs, so that a stop from inside the routine finds it.
    routines_.push_back({&owner, h, state, false, resumePass_});
    ResumeRoutine(routines_.back());
    if (routineDepth_ == 0) SweepRoutines();
    return RoutineHandle(state);
}

void Scheduler::ResumeRoutine(RoutineEntry& entry) {
    ++routineDepth_;
    entry.handle.resume();
    --routineDepth_;
    entry.resumedInPass = resumePass_;
}

void Scheduler::RunRoutines(WaitPhase phase) {
    ++resumePass_;
    for (auto& entry : routines_) {
        if (entry.cancelled || entry.handle.done()) continue;
        // The list may grow during the loop, which then reaches the new entry too. Without this
        // mark, a routine started in an end-of-frame pass and waiting for the end of frame would
        // resume in that same pass.
        if (entry.resumedInPass == resumePass_) continue;  // started during this very pass
        RoutineWait& wait = entry.handle.promise().wait;
        if (wait.phase != phase || !wait.ready()) continue;
        ResumeRoutine(entry);
    }
    SweepRoutines();
}

void Scheduler::StopRoutines(Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && !r.cancelled) {
            r.cancelled = true;
            // Holders of the handle see the end at once, even if the coroutine frame lives until a
            // later sweep.
            r.state->done = true;
        }
    if (routineDepth_ == 0) SweepRoutines();
}

void Scheduler::StopRoutine(const RoutineHandle& handle) {
    for (auto& r : routines_)
        if (r.state == handle.state() && !r.cancelled) {
            r.cancelled = true;
            r.state->done = true;
        }
    if (routineDepth_ == 0) SweepRoutines();
}

void Scheduler::Sweep() {
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
    SweepRoutines();
}

void Scheduler::CancelAll() {
    for (auto& r : routines_) {
        r.cancelled = true;
        r.state->done = true;
    }
    invokes_.clear();
    SweepRoutines();
}

void Scheduler::SweepRoutines() {
    // A routine may be stopped from inside itself; it is destroyed only once it is off the stack.
    if (routineDepth_ > 0) return;
    routines_.remove_if([](RoutineEntry& r) {
        if (!r.cancelled && !r.handle.done()) return false;
        r.state->done = true;
        r.handle.destroy();
        return true;
    });
}

}  // namespace platform
