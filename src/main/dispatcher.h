#pragma once
// Routes the page's commands by name to the host's thirteen commands and
// reads their arguments with the exact error texts the page relies on.
#include <string>
#include <string_view>

#include "../framework/app.h"

namespace velmora::host {

/// Where a command runs: on the main thread before the dispatcher returns,
/// on a task worker, or on the blocking pool (commands that wait for a
/// person or the network must not hold the few task workers).
enum class RunMode { Inline, Task, Blocking };

/// The command's entry: reads its arguments first, then works; what it
/// returns is the request's one reply.
using CommandFn = fw::CommandResult (*)(fw::AppHandle& app, const fw::InvokeRequest& request);

struct CommandSpec {
    std::string_view name;
    RunMode mode;
    CommandFn run;
};

/// The command with exactly this name (case-sensitive, no trimming), or null.
const CommandSpec* find_command(std::string_view name);

/// The framework's command handler: false for a name it does not know.
bool invoke_handler(fw::AppHandle& app, fw::InvokeRequest&& request, fw::Resolver resolver);

/// Reads the arguments of one request.
class Args {
public:
    explicit Args(const fw::InvokeRequest& request) : request_(request) {}
    fw::Result<std::string> text(const char* key) const;
    /// An array of integers 0-255, or the raw bytes that travelled as the body.
    fw::Result<fw::Bytes> bytes(const char* key) const;

private:
    fw::Result<const json*> lookup(const char* key) const;
    const fw::InvokeRequest& request_;
};

std::string arg_error_text(std::string_view key, std::string_view command, std::string_view reason);

}  // namespace velmora::host
