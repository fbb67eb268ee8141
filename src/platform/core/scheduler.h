#pragma once
// Calls scheduled by game time (Invoke, InvokeRepeating) and routines (C++20 coroutines),
// resumed on the main thread at their step of the frame.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/time_state.h"

namespace platform {

class Scheduler {
  public:
    Scheduler(Log& log, const TimeState& time) : log_(log), time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Repeated calls by method name; `period` < 0 calls once, 0 every fixed step's time.
    void ScheduleInvoke(Component& c, std::string_view method, double delay, double period);
    void CancelInvoke(Component& c, std::string_view method);
    bool IsInvoking(const Component& c, std::string_view method) const;

    // Routines: runs `routine` at once up to its first wait, then resumes it on its waits.
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutines(Component& owner);
    void StopRoutine(const RoutineHandle& handle);
    std::size_t routineCount() const { return routines_.size(); }

    // The calls due by game time, then the routines whose wait in `phase` is over.
    void RunInvokes();
    void RunRoutines(WaitPhase phase);

    // A destroyed component's calls never run again.
    void CancelInvokes(const Component& c);
    // Drops what was cancelled, once no routine is running.
    void Sweep();
    // Everything of the scene that closes.
    void CancelAll();

  private:
    struct InvokeEntry {
        Component* component;
        LifetimeToken life;
        std::string method;
        double due;
        double period;  // < 0: once
        bool cancelled = false;
    };
    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
        std::shared_ptr<RoutineState> state;
        bool cancelled = false;
        std::uint64_t resumedInPass = 0;
    };
    void ResumeRoutine(RoutineEntry& entry);
    void SweepRoutines();

    Log& log_;
    const TimeState& time_;
    std::vector<InvokeEntry> invokes_;
    std::list<RoutineEntry> routines_;  // stable while routines start others
    std::uint64_t resumePass_ = 0;
    int routineDepth_ = 0;
};

}  // namespace platform
