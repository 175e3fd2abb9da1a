#include "ipc.h"

#include <atomic>
#include <exception>
#include <new>

namespace velmora::fw {

struct Resolver::State {
    Sink sink;
    std::atomic<bool> done{false};
    ~State() {
        if (done.exchange(true)) return;
        try {
            sink(InvokeReply::failure("the command ended without a reply"));
        } catch (...) {
            // A destructor must not throw; the reply is lost either way.
        }
    }
};

Resolver::Resolver(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

void Resolver::resolve(InvokeReply reply) const {
    if (!state_ || state_->done.exchange(true)) return;
    state_->sink(std::move(reply));
}

void reply_guarded(const Resolver& resolver, const std::string& what,
                   const std::function<CommandResult()>& command) noexcept {
    std::string failure;
    try {
        auto result = command();
        if (result) return resolver.resolve(std::move(result).value());
        failure = result.error_text();
    } catch (const std::bad_alloc&) {
        failure = what + " failed: out of memory";
    } catch (const std::exception& e) {
        failure = what + " failed: " + e.what();
    } catch (...) {
        failure = what + " failed";
    }
    try {
        resolver.reject(std::move(failure));
    } catch (...) {
        // Nothing is left to answer with; the resolver's own guard still
        // settles the request when it is dropped.
    }
}

}  // namespace velmora::fw
