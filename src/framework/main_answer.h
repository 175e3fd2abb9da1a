#pragma once
// A worker asks the main thread for something that arrives later (a dialog's
// choice, the clipboard's contents) and waits for it. The wait ends with the
// answer, with nothing when every holder of the promise dropped it unanswered,
// or with nothing when the application shuts down: the main loop then answers
// no more, and a worker blocked for ever would keep the process from exiting.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace velmora::fw {

template <class T>
class MainAnswer {
    struct State {
        std::mutex mu;
        std::condition_variable_any cv;
        std::optional<T> value;
        bool closed = false;
        void close(std::optional<T> v) {
            {
                std::lock_guard lock(mu);
                if (closed) return;
                closed = true;
                value = std::move(v);
            }
            cv.notify_all();
        }
    };
    /// Closes the answer unanswered when the last promise goes.
    struct Guard {
        std::shared_ptr<State> state;
        ~Guard() { state->close(std::nullopt); }
    };

public:
    /// The settling side: copyable; the first `set` wins.
    class Promise {
    public:
        void set(T value) const { guard_->state->close(std::move(value)); }

    private:
        friend class MainAnswer;
        explicit Promise(std::shared_ptr<Guard> g) : guard_(std::move(g)) {}
        std::shared_ptr<Guard> guard_;
    };

    MainAnswer() : state_(std::make_shared<State>()), guard_(new Guard{state_}) {}
    /// The one promise (call once; copy it to share it).
    Promise promise() { return Promise(std::move(guard_)); }

    std::optional<T> wait(std::stop_token stop) {
        std::unique_lock lock(state_->mu);
        state_->cv.wait(lock, stop, [this] { return state_->closed; });
        return state_->closed ? std::move(state_->value) : std::nullopt;
    }

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<Guard> guard_;
};

}  // namespace velmora::fw
