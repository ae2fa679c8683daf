#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace cs {

struct SequenceState;

// A timed sequence: a coroutine returned by a component operation and started with
// Component::startSequence. It does nothing until started.
class Sequence {
public:
    struct promise_type {
        SequenceState* state = nullptr;  // set when the sequence is started

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    // Hands the coroutine over to the engine.
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// `co_await wait(seconds)`: resumes on the first frame at which that much scaled game time has
// passed since the wait began; wait(0) resumes on the next frame.
struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds) {
    return WaitAwaiter{seconds};
}
// Whole seconds; also keeps `wait(0)` from resolving to POSIX wait(int*).
inline WaitAwaiter wait(int seconds) {
    return WaitAwaiter{static_cast<double>(seconds)};
}

}  // namespace cs
