#include "ipc.h"

#include <atomic>

namespace velmora::fw {

struct Resolver::State {
    Sink sink;
    std::atomic<bool> done{false};
};

Resolver::Resolver(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

void Resolver::resolve(InvokeReply reply) const {
    if (!state_ || state_->done.exchange(true)) return;
    state_->sink(std::move(reply));
}

}  // namespace velmora::fw
