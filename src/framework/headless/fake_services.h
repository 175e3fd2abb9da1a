#pragma once
// Scriptable stand-ins for the desktop services.
#include <deque>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "../services.h"

namespace velmora::fw::headless {

class ScriptedDialogs final : public Dialogs {
public:
    /// Answers the next dialogs take, first in first out: a list of paths
    /// (empty list = cancel) for open, a path or "" for save, a bool for ask.
    using Answer = std::variant<std::vector<std::string>, std::string, bool>;
    void push(Answer a) {
        std::lock_guard lock(mu_);
        answers_.push_back(std::move(a));
    }
    /// Every dialog shown, by kind and title, in order.
    std::vector<std::string> shown() const {
        std::lock_guard lock(mu_);
        return shown_;
    }

    void open(OpenDialogOptions options, std::function<void(std::optional<std::vector<std::string>>)> done) override;
    void save(SaveDialogOptions options, std::function<void(std::optional<std::string>)> done) override;
    void message(MessageOptions options, std::function<void()> done) override;
    void ask(MessageOptions options, std::function<void(bool)> done) override;

private:
    std::optional<Answer> next();
    mutable std::mutex mu_;
    std::deque<Answer> answers_;
    std::vector<std::string> shown_;
};

class FakeClipboard final : public Clipboard {
public:
    Result<std::optional<ClipboardPixels>> content = std::optional<ClipboardPixels>{};
    Result<std::optional<std::string>> text = std::optional<std::string>{};
    void read_image(std::function<void(Result<std::optional<ClipboardPixels>>)> done) override { done(content); }
    void read_text(std::function<void(Result<std::optional<std::string>>)> done) override { done(text); }
};

class FakeDesktop final : public Desktop {
public:
    std::vector<std::string> calls;
    Status next = ok_status();
    Status reveal(const std::string& path) override { return record("reveal " + path); }
    Status open_folder(const std::string& path) override { return record("open_folder " + path); }
    Status open_uri(const std::string& uri) override { return record("open_uri " + uri); }

private:
    Status record(std::string call) {
        calls.push_back(std::move(call));
        return next;
    }
};

}  // namespace velmora::fw::headless
