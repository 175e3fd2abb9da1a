#pragma once
// ONNX Runtime through its C API, loaded at run time from the library the
// build places beside the executable. One environment per process; sessions
// are created from model files and run float32 tensors.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../bytes.h"
#include "../result.h"
#include "tensor_check.h"

namespace velmora::fw::inference {

class OrtLibrary;

/// One output of a run: its dimensions and float32 elements.
struct TensorOut {
    std::string name;
    std::vector<std::int64_t> dims;
    std::vector<float> data;
};

class Session {
public:
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::vector<TensorDecl>& inputs() const { return inputs_; }
    const std::vector<TensorDecl>& outputs() const { return outputs_; }

    /// Runs once with the planned inputs read from `body` (float32 elements,
    /// any alignment). One run at a time per session; `terminate` ends a
    /// running one from another thread.
    Result<std::vector<TensorOut>> run(const std::vector<TensorPlan>& plans, const std::uint8_t* body);
    void terminate();

private:
    friend class OrtLibrary;
    Session(std::shared_ptr<OrtLibrary> lib, void* session);
    std::shared_ptr<OrtLibrary> lib_;
    void* session_;  // OrtSession*
    std::vector<TensorDecl> inputs_, outputs_;
    std::mutex run_mu_;
    std::mutex options_mu_;
    void* run_options_ = nullptr;  // OrtRunOptions* of the run in progress
    std::atomic<bool> terminated_{false};
};

class OrtLibrary : public std::enable_shared_from_this<OrtLibrary> {
public:
    /// Loads the library at `path` and asks it for the API version our
    /// headers declare; an older library is refused with the versions named.
    static Result<std::shared_ptr<OrtLibrary>> load(const std::string& path);
    ~OrtLibrary();

    /// The library's own version text.
    std::string version() const;
    Result<std::unique_ptr<Session>> open(const std::string& model_path, int intra_threads);

private:
    friend class Session;
    OrtLibrary() = default;
    void* handle_ = nullptr;
    const void* api_ = nullptr;  // const OrtApi*
    void* env_ = nullptr;        // OrtEnv*
};

}  // namespace velmora::fw::inference
