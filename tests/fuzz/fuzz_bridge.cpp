// One command request from a hostile page, from the raw request to the
// command's argument reader: the invoke-key check, request parsing, the
// permission set's check of plug-in calls and the dispatcher with the
// product's real commands and permission set.
//
// Input, as text:
//   line 1            the request path ("/read_file_binary", "/plugin%3Afs%7Cexists")
//   "name: value"     header lines up to an empty line; ":window: <label>" sets the
//                     window and ":remote" marks the page as not our own
//   the rest          the body
// Without its own "velmora-invoke-key" line the request carries the launch's
// key, so most inputs get past the key check.
//
// Commands run for real only where that cannot reach outside a private
// folder or the network: the inline ones (models folder, remote settings),
// file stats and the fake desktop's reveal. The others have their arguments
// read by the same reader but are never run (no writes, no downloads).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../../config/app_config.h"
#include "framework/bridge.h"
#include "framework/headless/headless_app.h"
#include "main/dispatcher.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

constexpr const char* kKey = "fuzz-invoke-key";

// Holds the tasks the dispatcher queues; the harness decides whether they run.
struct HeldRuntime final : fw::Runtime {
    std::vector<std::function<void()>> queued;
    void spawn(std::function<void()> t) override { queued.push_back(std::move(t)); }
    void spawn_blocking(std::function<void()> t) override { queued.push_back(std::move(t)); }
    void run_on_main(std::function<void()> f) override { f(); }
    bool on_main_thread() const override { return true; }
};

struct World {
    fs::path sandbox;
    std::vector<fs::path> canaries;
    fw::headless::HeadlessApp* app = nullptr;
    HeldRuntime* runtime = nullptr;
    bool run_tasks = false;
};

World& world() {
    static World w;
    return w;
}

void remove_sandbox() {
    std::error_code ec;
    fs::remove_all(world().sandbox, ec);
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_bridge: %s\n", what);
    std::abort();
}

bool runs_for_real(const std::string& command) {
    static const std::set<std::string> safe = {"get_model_dir",       "open_model_folder", "delete_model_file",
                                               "get_remote_settings", "get_file_stats",    "open_file_location"};
    return safe.count(command) > 0;
}

// Every key any command reads, through both readers: what a command would
// see for its arguments, including the ones never run here.
void read_every_argument(const fw::InvokeRequest& request) {
    const host::Args args(request);
    for (const char* key : {"filePath", "folderPath", "fileName", "url", "destPath", "data", "signature", "bytes"}) {
        auto text = args.text(key);
        auto bytes = args.bytes(key);
        if (text && bytes) fail("one argument read both as text and as bytes");
        if (bytes && !(request.bytes_key && *request.bytes_key == key)) {
            const auto& array = request.args.at(key);
            if (!array.is_array() || array.size() != bytes->size()) fail("number array read to the wrong length");
        }
    }
}

bool handler(fw::AppHandle& app, fw::InvokeRequest&& request, fw::Resolver resolver) {
    read_every_argument(request);
    world().run_tasks = runs_for_real(request.command);
    return host::invoke_handler(app, std::move(request), std::move(resolver));
}

struct Input {
    fw::RawIpcRequest raw;
    bool has_key = false;
};

Input parse(std::string_view text) {
    Input in;
    auto line = [&text]() {
        const auto end = text.find('\n');
        auto l = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        return l;
    };
    in.raw.uri_path = std::string(line());
    while (!text.empty()) {
        const auto l = line();
        if (l.empty()) break;
        if (l == ":remote") {
            in.raw.local = false;
            continue;
        }
        const auto colon = l.find(": ");
        const auto name = std::string(l.substr(0, colon));
        const auto value = colon == std::string_view::npos ? std::string() : std::string(l.substr(colon + 2));
        if (name == ":window") {
            in.raw.window_label = value;
            continue;
        }
        in.raw.headers[name] = value;
        if (name == fw::kHeaderInvokeKey) in.has_key = true;
    }
    in.raw.body = fw::Bytes::from_vector(std::vector<std::uint8_t>(text.begin(), text.end()));
    return in;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto& w = world();
    std::string tmpl = (fs::temp_directory_path() / "velmora-fuzz-bridge-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) fail("no private folder");
    w.sandbox = tmpl;
    std::atexit(&remove_sandbox);
    fs::create_directories(w.sandbox / "bin");
    fs::create_directories(w.sandbox / "data");
    // Files no request may remove: beside the models folder, and in it
    // under a name the page may legitimately delete only from the models folder.
    for (const auto& p : {w.sandbox / "keep.onnx", w.sandbox / "data" / "keep.onnx", w.sandbox / "bin" / "keep.onnx"}) {
        std::FILE* f = std::fopen(p.c_str(), "w");
        if (!f) fail("cannot write a canary");
        std::fputs("keep", f);
        std::fclose(f);
        w.canaries.push_back(p);
    }

    static fw::headless::HeadlessApp app(config::app_context());
    app.mutable_paths().executable_path = (w.sandbox / "bin" / "velmora").string();
    app.mutable_paths().app_data_dir = (w.sandbox / "data").string();
    auto rt = std::make_unique<HeldRuntime>();
    w.runtime = rt.get();
    app.set_runtime(std::move(rt));
    w.app = &app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& w = world();
    auto in = parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!in.has_key) in.raw.headers[fw::kHeaderInvokeKey] = kKey;
    const bool right_key = in.raw.headers[fw::kHeaderInvokeKey] == kKey;

    static fw::Bridge bridge(*w.app, kKey, "app://localhost", &handler);
    int finished = 0;
    w.run_tasks = false;
    // Only window "main" of our own page holds grants.
    const bool granted_page = in.raw.local && in.raw.window_label == "main";
    const bool accepted = bridge.handle(std::move(in.raw), [&finished, granted_page](fw::SchemeReply reply) {
        ++finished;
        if (reply.status != 200) fail("an invoke reply other than 200");
        bool marked = false;
        for (const auto& [name, value] : reply.headers)
            if (name == "Velmora-Status") marked = value == "ok" || value == "error";
        if (!marked) fail("a reply without its ok/error marker");
        // The headless app has no plug-ins: a call that got past the
        // permission check is answered "plugin NAME not found".
        const std::string_view body(reinterpret_cast<const char*>(reply.body.data()), reply.body.size());
        if (!granted_page && body.starts_with("\"plugin ") && body.ends_with(" not found\""))
            fail("a plug-in call passed the permission check for a page without grants");
    });
    if (accepted != right_key) fail(accepted ? "a request with a wrong key was accepted" : "the right key was refused");

    auto queued = std::move(w.runtime->queued);
    w.runtime->queued.clear();
    if (w.run_tasks)
        for (auto& task : queued) task();
    // Tasks not run are dropped: their resolvers answer by themselves.
    queued.clear();
    if (finished != (accepted ? 1 : 0)) fail("a request was not answered exactly once");

    w.app->fake_desktop().calls.clear();
    struct stat st {};
    for (const auto& canary : w.canaries)
        if (::stat(canary.c_str(), &st) != 0) fail("a file outside the models folder was removed");
    return 0;
}
