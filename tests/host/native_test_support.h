#pragma once
// Fixtures for the native-command tests: an application whose tasks run on
// real threads while the test thread plays the main thread, and a way to run
// a check as an unprivileged user (permission bits mean nothing to root).
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace velmora::test {

/// Tasks and blocking work on their own threads; main-thread work queued for
/// the test thread, which drains it in pump_until.
class ThreadedRuntime final : public fw::Runtime {
public:
    ThreadedRuntime() : main_(std::this_thread::get_id()) {}
    ~ThreadedRuntime() override {
        for (auto& t : threads_) t.join();
    }
    void spawn(std::function<void()> task) override { start(std::move(task)); }
    void spawn_blocking(std::function<void()> task) override { start(std::move(task)); }
    void run_on_main(std::function<void()> fn) override {
        std::lock_guard lock(mu_);
        queue_.push_back(std::move(fn));
        cv_.notify_all();
    }
    bool on_main_thread() const override { return std::this_thread::get_id() == main_; }

    /// Runs queued main-thread work until `done` holds (false on time-out).
    bool pump_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mu_);
                if (!cv_.wait_until(lock, end, [&] { return !queue_.empty(); })) return done();
                fn = std::move(queue_.front());
                queue_.pop_front();
            }
            fn();
        }
        return true;
    }
    /// Wakes pump_until to look at `done` again.
    void poke() {
        run_on_main([] {});
    }

private:
    void start(std::function<void()> task) {
        std::lock_guard lock(threads_mu_);
        threads_.emplace_back([this, task = std::move(task)] {
            task();
            poke();
        });
    }
    std::thread::id main_;
    std::mutex mu_, threads_mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
};

/// A HeadlessApp with its runtime and, optionally, its dialogs or clipboard
/// swapped for the test's own.
class DelegatingApp final : public fw::AppHandle {
public:
    explicit DelegatingApp(fw::headless::HeadlessApp& inner) : inner_(inner) {}
    ThreadedRuntime rt;
    fw::Dialogs* dialogs_override = nullptr;
    fw::Clipboard* clipboard_override = nullptr;

    fw::Runtime& runtime() override { return rt; }
    const fw::AppContext& context() const override { return inner_.context(); }
    const fw::AppPaths& paths() const override { return inner_.paths(); }
    void emit(const std::string& e, const json& p) override { inner_.emit(e, p); }
    fw::Window* window(const std::string& label) override { return inner_.window(label); }
    fw::Plugin* plugin(const std::string& name) override { return inner_.plugin(name); }
    fw::Dialogs& dialogs() override { return dialogs_override ? *dialogs_override : inner_.dialogs(); }
    fw::Clipboard& clipboard() override { return clipboard_override ? *clipboard_override : inner_.clipboard(); }
    fw::Desktop& desktop() override { return inner_.desktop(); }

private:
    fw::headless::HeadlessApp& inner_;
};

/// One reply of a command run on threads, collected thread-safely.
struct ThreadedCall {
    std::mutex mu;
    std::optional<fw::InvokeReply> reply;

    bool run(DelegatingApp& app, const std::string& command, json args = json::object(), bool accepts_bytes = false) {
        fw::InvokeRequest req;
        req.command = command;
        req.args = std::move(args);
        req.accepts_bytes = accepts_bytes;
        host::invoke_handler(app, std::move(req), fw::Resolver([this, &app](fw::InvokeReply r) {
                                 {
                                     std::lock_guard lock(mu);
                                     reply = std::move(r);
                                 }
                                 app.rt.poke();
                             }));
        return app.rt.pump_until([this] {
            std::lock_guard lock(mu);
            return reply.has_value();
        });
    }
};

/// Runs `check` in a child process as user and group "nobody" (when the
/// tests run as root) and returns what it returned. Files it must reach need
/// permissions for others.
inline std::string run_unprivileged(const std::function<std::string()>& check) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            out = "cannot drop privileges";
        else
            out = check();
        const char* p = out.data();
        for (std::size_t left = out.size(); left > 0;) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

/// Lets the unprivileged user into the test's folders.
inline void open_to_everyone(const fs::path& p) { fs::permissions(p, fs::perms::all, fs::perm_options::replace); }

}  // namespace velmora::test
