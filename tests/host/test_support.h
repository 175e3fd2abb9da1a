#pragma once
// Shared fixtures of the host tests: a temporary folder, a request builder and
// a reply catcher, and standard-output capture for the diagnostic lines.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "framework/headless/headless_app.h"
#include "main/dispatcher.h"

namespace velmora::test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

private:
    fs::path path_;
};

/// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

inline void write_text(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Waits until another process has left `file` complete (`complete` judges
/// its text; by default any text will do), woken by the folder's inotify
/// events instead of a polling sleep. `guard` only ends a hang: a passing
/// test never waits for it. nullopt when it ran out.
inline std::optional<std::string> wait_for_file(const fs::path& file,
                                                const std::function<bool(const std::string&)>& complete = {},
                                                std::chrono::seconds guard = std::chrono::seconds(60)) {
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return std::nullopt;
    // Watching before the first look: a file finished in between still wakes us.
    ::inotify_add_watch(fd, file.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY);
    const auto end = std::chrono::steady_clock::now() + guard;
    std::optional<std::string> found;
    for (;;) {
        std::error_code ec;
        if (fs::exists(file, ec)) {
            std::ifstream in(file, std::ios::binary);
            std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (!complete || complete(text)) {
                found = std::move(text);
                break;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
        char events[4096];
        while (::read(fd, events, sizeof events) > 0) {
        }
    }
    ::close(fd);
    return found;
}

/// Runs one command through the real dispatcher and returns its one reply.
struct Call {
    fw::headless::HeadlessApp& app;
    std::optional<fw::InvokeReply> reply;
    int replies = 0;
    bool known = false;

    Call& run(const std::string& command, json args) {
        fw::InvokeRequest req;
        req.command = command;
        req.args = std::move(args);
        return run(std::move(req));
    }
    Call& run(fw::InvokeRequest req) {
        // Held like the bridge holds it: a resolver dropped unanswered would
        // answer by itself.
        resolver = fw::Resolver([this](fw::InvokeReply r) {
            ++replies;
            reply = std::move(r);
        });
        known = host::invoke_handler(app, std::move(req), resolver);
        return *this;
    }
    fw::Resolver resolver;
    bool ok() const { return reply && reply->ok; }
    std::string error() const { return reply && !reply->ok ? reply->value.get<std::string>() : std::string(); }
    const json& value() const { return reply->value; }
};

/// Captures what the code under test prints on standard output.
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        file_ = std::tmpfile();
        ::dup2(::fileno(file_), STDOUT_FILENO);
    }
    ~StdoutCapture() { restore(); }
    std::string text() {
        restore();
        std::rewind(file_);
        std::string out;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) out.append(buf, n);
        return out;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

}  // namespace velmora::test
