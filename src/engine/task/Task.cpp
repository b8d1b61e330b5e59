// Task chains: start, suspension points and completion.
#include "engine/task/Task.h"

#include <algorithm>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/task/TaskScheduler.h"

namespace engine {
namespace {

void ReportError(const TaskContext& ctx, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error("exception in task of " + ctx.ownerName + ": " + e.what());
    } catch (...) {
        Log::Error("exception in task of " + ctx.ownerName + ": unknown");
    }
}

}  // namespace

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;
    // The outermost frame of a chain owns itself once started: free it here.
    if (p.error && p.context) ReportError(*p.context, p.error);
    h.destroy();
    return std::noop_coroutine();
}

void StartTask(Object* owner, Task task) {
    Task::Handle h = task.Release();
    if (!h) return;
    auto ctx = std::make_shared<TaskContext>();
    if (owner) {
        ctx->owner = owner->LifeToken();
        ctx->hasOwner = true;
        ctx->ownerName = owner->DebugName();
    } else {
        ctx->ownerName = "(no owner)";
    }
    ctx->root = h;
    h.promise().context = ctx;
    h.resume();
}

void WaitAwaiter::await_suspend(Task::Handle h) {
    Runtime& rt = Runtime::Current();
    rt.Tasks().AddTimed(h, rt.time().GameTimeMs() + ms);
}

void NextFrameAwaiter::await_suspend(Task::Handle h) { Runtime::Current().Tasks().AddNextFrame(h); }

void WaitUntilAwaiter::await_suspend(Task::Handle h) {
    Runtime::Current().Tasks().AddPredicate(h, std::move(predicate));
}

TaskScheduler::~TaskScheduler() { Clear(); }

void TaskScheduler::AddTimed(Task::Handle h, double dueMs) {
    entries_.push_back(Entry{Kind::Timed, h, dueMs, currentFrame_, {}});
}

void TaskScheduler::AddNextFrame(Task::Handle h) {
    entries_.push_back(Entry{Kind::NextFrame, h, 0, currentFrame_, {}});
}

void TaskScheduler::AddPredicate(Task::Handle h, std::function<bool()> predicate) {
    entries_.push_back(Entry{Kind::Predicate, h, 0, currentFrame_, std::move(predicate)});
}

double TaskScheduler::NextDueMs() const {
    double due = std::numeric_limits<double>::infinity();
    for (const Entry& e : entries_) {
        if (e.kind != Kind::Timed) return 0.0;
        due = std::min(due, e.dueMs);
    }
    return due;
}

size_t TaskScheduler::Resume(double nowMs, int64_t frame) {
    currentFrame_ = frame;
    size_t resumed = 0;
    // Take the waiting list; anything that waits again while we resume goes into a fresh list.
    scratch_.clear();
    scratch_.swap(entries_);
    // Float sums of frame times land a hair under round figures; a microsecond of slack keeps
    // Wait(300) ending on the frame at 300 ms rather than the next one.
    constexpr double kSlackMs = 1e-3;
    for (size_t i = 0; i < scratch_.size(); ++i) {
        Entry& e = scratch_[i];
        auto& ctx = e.handle.promise().context;
        if (ctx && ctx->OwnerGone()) {
            // Ends quietly: destroying the outermost frame unwinds every nested one.
            ctx->root.destroy();
            continue;
        }
        bool due = false;
        switch (e.kind) {
            case Kind::Timed: due = nowMs + kSlackMs >= e.dueMs; break;
            case Kind::NextFrame: due = e.frame < frame; break;
            case Kind::Predicate: {
                try {
                    due = e.predicate();
                } catch (const std::exception& ex) {
                    Log::Error("exception in wait condition of " + (ctx ? ctx->ownerName : "?") + ": " + ex.what());
                    ctx->root.destroy();
                    continue;
                }
                break;
            }
        }
        if (!due) {
            entries_.push_back(std::move(e));
            continue;
        }
        ++resumed;
        e.handle.resume();
    }
    scratch_.clear();
    return resumed;
}

void TaskScheduler::Clear() {
    auto all = std::move(entries_);
    entries_.clear();
    for (auto& e : all) {
        auto& ctx = e.handle.promise().context;
        if (ctx && ctx->root) ctx->root.destroy();
    }
}

}  // namespace engine
