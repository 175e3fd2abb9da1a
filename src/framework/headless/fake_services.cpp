/*
 * Plays the user's part in dialogs. A call notes itself in shown_, then open, save and ask take
 * the front scripted answer and pass it to done before returning; message takes none. An answer of
 * the wrong kind is used up all the same and reads as a cancel, or as false for ask.
 */
#include "fake_services.h"

namespace velmora::fw::headless {

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::next() {
    std::lock_guard lock(mu_);
    if (answers_.empty()) return std::nullopt;
    auto a = std::move(answers_.front());
    answers_.pop_front();
    return a;
}

void ScriptedDialogs::open(OpenDialogOptions options,
                           std::function<void(std::optional<std::vector<std::string>>)> done) {
    {
        // The lock ends with this block: next() takes the same mutex, which is not recursive, and
        // done may open another dialog.
        std::lock_guard lock(mu_);
        shown_.push_back("open " + options.title);
    }
    auto a = next();
    if (a && std::holds_alternative<std::vector<std::string>>(*a) && !std::get<0>(*a).empty())
        return done(std::get<0>(*a));
    done(std::nullopt);
}

void ScriptedDialogs::save(SaveDialogOptions options, std::function<void(std::optional<std::string>)> done) {
    {
        std::lock_guard lock(mu_);
        shown_.push_back("save " + options.title);
    }
    auto a = next();
    if (a && std::holds_alternative<std::string>(*a) && !std::get<1>(*a).empty()) return done(std::get<1>(*a));
    done(std::nullopt);
}

void ScriptedDialogs::message(MessageOptions options, std::function<void()> done) {
    {
        std::lock_guard lock(mu_);
        shown_.push_back("message " + options.message);
    }
    done();
}

void ScriptedDialogs::ask(MessageOptions options, std::function<void(bool)> done) {
    {
        std::lock_guard lock(mu_);
        shown_.push_back("ask " + options.message);
    }
    auto a = next();
    done(a && std::holds_alternative<bool>(*a) ? std::get<bool>(*a) : false);
}

}  // namespace velmora::fw::headless
