// plugin:inference|…: the AI models run here, natively, in place of the
// web view's WebAssembly runtime (no WebGPU, and one thread under app://).
//
//   open {modelId, threads}  -> {session, inputs, outputs, provider}
//       The session of a registry model, opened from its file in the models
//       folder; the first open of a model in a run checks the file's SHA-256.
//       Sessions are kept per model for the run.
//   run {session, inputs: [{name, dims}]} + raw float32 body
//       -> {outputs: [{name, dims}]} + raw float32 body, outputs in order.
//       Every name, rank, dimension and length is checked before the runtime
//       sees the tensors; one run per session at a time.
//   cancel {session}   ends a running run (it fails with "推理已取消").
//   release {session}  forgets the session.
//   memory             {rss}: the process's resident bytes, for tests.
//
// Runs take a pool of their own: a model run lasts seconds and must not hold
// the command workers.
#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "../inference/ort_runtime.h"
#include "../cores.h"
#include "../thread_pool.h"
#include "plugin_args.h"
#include "plugins.h"

namespace velmora::fw::plugins {

namespace {

using inference::OrtLibrary;
using inference::Session;

json decls_json(const std::vector<inference::TensorDecl>& decls) {
    json out = json::array();
    for (const auto& d : decls) out.push_back({{"name", d.name}, {"dims", d.dims}});
    return out;
}

// SHA-256 of a file, read in 1 MiB pieces.
Result<std::string> file_sha256(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return error("无法打开模型文件 " + path + "：" + std::strerror(errno));
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<unsigned char> buf(1 << 20);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return error("读取模型文件失败：" + std::string(std::strerror(e)));
        }
        if (n == 0) break;
        crypto_hash_sha256_update(&state, buf.data(), static_cast<unsigned long long>(n));
    }
    ::close(fd);
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex);
}

std::uint64_t resident_bytes() {
    std::ifstream in("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    in >> size >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

struct Entry {
    std::string model_id;
    std::shared_ptr<Session> session;
};

class InferencePlugin final : public Plugin {
public:
    InferencePlugin(std::string library_path, ModelLocator locate, std::size_t workers)
        // Never more runs at once than the app has cores: under a CPU set
        // of two, four sessions only take turns on them.
        : library_path_(std::move(library_path)),
          locate_(std::move(locate)),
          pool_(std::min(workers, usable_cores())) {}

    ~InferencePlugin() override {
        {
            std::lock_guard lock(mu_);
            for (auto& [id, e] : sessions_) e.session->terminate();
        }
        pool_.shutdown();
    }

    std::string name() const override { return "inference"; }

    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver r) override {
        if (command == "open") return open(app, std::move(request), std::move(r));
        if (command == "run") return run(std::move(request), std::move(r));
        if (command == "cancel" || command == "release") {
            auto id = number_arg(request.args, "session", command);
            if (!id) return r.reject(id.error_text());
            std::shared_ptr<Session> gone;
            {
                std::lock_guard lock(mu_);
                auto it = sessions_.find(static_cast<std::uint64_t>(*id));
                if (it != sessions_.end()) {
                    it->second.session->terminate();
                    if (command == "release") {
                        gone = std::move(it->second.session);
                        by_model_.erase(it->second.model_id);
                        sessions_.erase(it);
                    }
                }
            }
            // The last owner waits for a running run; that happens on the pool.
            if (gone) pool_.submit([gone = std::move(gone)]() mutable { gone.reset(); });
            return r.resolve(InvokeReply::success(json(nullptr)));
        }
        if (command == "memory") return r.resolve(InvokeReply::success({{"rss", resident_bytes()}}));
        Plugin::handle(app, command, std::move(request), std::move(r));
    }

private:
    void open(AppHandle& app, InvokeRequest request, Resolver r) {
        auto model = string_arg(request.args, "modelId", "open");
        if (!model) return r.reject(model.error_text());
        auto threads = number_arg(request.args, "threads", "open");
        if (!threads) return r.reject(threads.error_text());
        if (!(*threads >= 1 && *threads <= 64)) return r.reject("threads must be 1 to 64");
        auto file = locate_(app, *model);
        if (!file) return r.reject(file.error_text());
        pool_.submit([this, id = *model, file = *file, threads = static_cast<int>(*threads), r] {
            reply_guarded(r, "plugin:inference|open", [&]() -> CommandResult { return open_now(id, file, threads); });
        });
    }

    CommandResult open_now(const std::string& model_id, const ModelFile& file, int threads) {
        std::lock_guard open_lock(open_mu_);
        {
            std::lock_guard lock(mu_);
            if (auto it = by_model_.find(model_id); it != by_model_.end())
                return reply_for(it->second, sessions_.at(it->second));
        }
        auto lib = library();
        if (!lib) return error(lib.error_text());
        if (!verified_.contains(model_id)) {
            if (file.sha256.empty()) return error("模型校验值未配置，无法加载");
            auto digest = file_sha256(file.path);
            if (!digest) return error(digest.error_text());
            if (*digest != file.sha256) return error("文件校验失败，请重新下载");
            verified_.insert(model_id);
        }
        auto session = (*lib)->open(file.path, threads);
        if (!session) return error(session.error_text());
        std::lock_guard lock(mu_);
        const auto id = next_id_++;
        sessions_[id] = Entry{model_id, std::shared_ptr<Session>(std::move(*session))};
        by_model_[model_id] = id;
        return reply_for(id, sessions_.at(id));
    }

    static CommandResult reply_for(std::uint64_t id, const Entry& e) {
        return InvokeReply::success({{"session", id},
                                     {"inputs", decls_json(e.session->inputs())},
                                     {"outputs", decls_json(e.session->outputs())},
                                     {"provider", "cpu"}});
    }

    Result<std::shared_ptr<OrtLibrary>> library() {
        if (library_) return library_;
        auto lib = OrtLibrary::load(library_path_);
        if (!lib) return error(lib.error_text());
        library_ = *lib;
        return library_;
    }

    void run(InvokeRequest request, Resolver r) {
        auto id = number_arg(request.args, "session", "run");
        if (!id) return r.reject(id.error_text());
        if (!request.accepts_bytes) return r.reject("tensors travel only as bytes");
        std::shared_ptr<Session> session;
        {
            std::lock_guard lock(mu_);
            auto it = sessions_.find(static_cast<std::uint64_t>(*id));
            if (it == sessions_.end())
                return r.reject("推理会话不存在：" + std::to_string(static_cast<std::uint64_t>(*id)));
            session = it->second.session;
        }
        const json* inputs = find_key(request.args, "inputs");
        auto plans = inference::plan_inputs(session->inputs(), inputs ? *inputs : json(), request.bytes.size());
        if (!plans) return r.reject(plans.error_text());
        pool_.submit([session, plans = std::move(*plans), request = std::move(request), r] {
            reply_guarded(r, "plugin:inference|run", [&]() -> CommandResult {
                auto outs = session->run(plans, request.bytes.data());
                if (!outs) return error(outs.error_text());
                std::size_t total = 0;
                json meta = json::array();
                for (const auto& o : *outs) {
                    total += o.data.size() * sizeof(float);
                    meta.push_back({{"name", o.name}, {"dims", o.dims}});
                }
                auto buffer = allocate_bytes(request.reply_buffer, total);
                std::size_t at = 0;
                for (const auto& o : *outs) {
                    std::memcpy(buffer.data() + at, o.data.data(), o.data.size() * sizeof(float));
                    at += o.data.size() * sizeof(float);
                }
                return InvokeReply::object_with_bytes({{"outputs", std::move(meta)}}, "data", buffer.view(total));
            });
        });
    }

    std::string library_path_;
    ModelLocator locate_;
    std::mutex open_mu_;  // one session creation at a time; guards library_ and verified_
    std::shared_ptr<OrtLibrary> library_;
    std::set<std::string> verified_;
    std::mutex mu_;  // sessions_, by_model_, next_id_
    std::map<std::uint64_t, Entry> sessions_;
    std::map<std::string, std::uint64_t> by_model_;
    std::uint64_t next_id_ = 1;
    ThreadPool pool_;
};

}  // namespace

std::unique_ptr<Plugin> make_inference_plugin(std::string library_path, ModelLocator locate, std::size_t workers) {
    return std::make_unique<InferencePlugin>(std::move(library_path), std::move(locate), workers);
}

}  // namespace velmora::fw::plugins
