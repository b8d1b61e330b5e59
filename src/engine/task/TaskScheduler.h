// Holds suspended tasks and resumes the due ones once per frame.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/task/Task.h"

namespace engine {

class TaskScheduler {
public:
    ~TaskScheduler();

    void AddTimed(Task::Handle h, double dueMs);
    void AddNextFrame(Task::Handle h);
    void AddPredicate(Task::Handle h, std::function<bool()> predicate);

    // Resumes every task that was waiting before this call and is due; tasks that wait again
    // during this call are seen on the next frame. Returns how many were resumed.
    size_t Resume(double nowMs, int64_t frame);
    size_t PendingCount() const { return entries_.size(); }
    // The game time (ms) the earliest timed wait ends; 0 when a task waits for the next frame or a
    // condition (looked at every frame); +infinity when none waits.
    double NextDueMs() const;
    // Destroys every suspended chain (runtime shutdown).
    void Clear();

private:
    enum class Kind { Timed, NextFrame, Predicate };
    struct Entry {
        Kind kind;
        Task::Handle handle;
        double dueMs = 0;
        int64_t frame = 0;
        std::function<bool()> predicate;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> scratch_;
    int64_t currentFrame_ = 0;
};

}  // namespace engine
