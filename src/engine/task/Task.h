// Coroutine tasks on the frame loop: co_await Wait(ms) on game time, NextFrame(), WaitUntil(pred).
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

// What a chain of nested tasks shares: its owner, and the outermost frame that owns the rest.
struct TaskContext {
    std::weak_ptr<Life> owner;
    bool hasOwner = false;
    std::string ownerName;
    std::coroutine_handle<> root;
    bool OwnerGone() const {
        if (!hasOwner) return false;
        auto l = owner.lock();
        return !l || !l->alive;
    }
};

class Task {
public:
    struct promise_type {
        std::shared_ptr<TaskContext> context;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a task runs it inside the caller's chain, with the caller's owner.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept {
        handle_.promise().context = caller.promise().context;
        handle_.promise().continuation = caller;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Starts a task at once; it runs to its first wait on the caller's stack, then on the frame loop.
// When the owner is destroyed the task ends quietly at its next resumption. A null owner never ends it.
void StartTask(Object* owner, Task task);

struct WaitAwaiter {
    double ms;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
struct WaitUntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

// Ends on the first frame whose game time is at or after now + ms.
inline WaitAwaiter Wait(double ms) { return WaitAwaiter{ms}; }
inline NextFrameAwaiter NextFrame() { return {}; }
// GCC 12 destroys the captures of a lambda (or the members of any aggregate) made inside a co_await
// expression twice, on resumption and when the chain is destroyed alike: a condition capturing a
// Ref gave its object's life token one weak count too few. So a condition that owns something is
// named before the wait (`auto closed = [self] {...}; co_await WaitUntil(closed);`); one that
// captures only `this`, pointers or references may be written in place.
template <class F>
concept SafeWaitCondition = std::is_invocable_r_v<bool, F&> &&
                            (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);

// Checked once per frame in the task phase.
template <class F>
    requires SafeWaitCondition<F>
WaitUntilAwaiter WaitUntil(F&& predicate) {
    return WaitUntilAwaiter{std::function<bool()>(std::forward<F>(predicate))};
}

}  // namespace engine
