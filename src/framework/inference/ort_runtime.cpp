/*
 * Loads the ONNX Runtime library while the program runs and executes float32 models through its C
 * API. OrtLibrary::load obtains the function table and environment, open() creates a Session and
 * reads its declared inputs and outputs, and run() copies request bytes into tensors and results
 * out again. Each Session shares ownership of its library, so the environment outlives it. One run
 * at a time holds run_mu_; terminate() takes only options_mu_ and can therefore reach a run in
 * progress.
 */
#include "ort_runtime.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

#include <onnxruntime_c_api.h>

namespace velmora::fw::inference {

namespace {

// The table is stored as an untyped pointer, which load() must have set before this is used.
const OrtApi& api_of(const void* p) { return *static_cast<const OrtApi*>(p); }

// The runtime's failure as our error text; the status is released either way.
std::string take_error(const OrtApi& api, OrtStatus* st) {
    // The message belongs to the status, so it is copied before the release.
    std::string text = api.GetErrorMessage(st);
    api.ReleaseStatus(st);
    return text;
}

// For calls whose failure changes nothing (a free, a terminate request).
void release_quietly(const OrtApi& api, OrtStatus* st) {
    if (st) api.ReleaseStatus(st);
}

// Returns from the enclosing function, which must give a Result, so whatever was acquired earlier
// needs an owner or must already be released. A null status means success; the text in what is
// built only on failure.
#define VELMORA_ORT_TRY(api, call, what)                                          \
    do {                                                                          \
        if (OrtStatus* st_ = (call)) return error((what) + take_error(api, st_)); \
    } while (0)

// Lists the inputs or outputs in the runtime's own order, which run() relies on when it pairs
// names with values by index. A model with one that is not a float32 tensor is refused, as run()
// handles floats only.
Result<std::vector<TensorDecl>> declared(const OrtApi& api, OrtSession* s, bool inputs) {
    std::size_t count = 0;
    VELMORA_ORT_TRY(api, inputs ? api.SessionGetInputCount(s, &count) : api.SessionGetOutputCount(s, &count),
                    std::string("读取模型接口失败："));
    OrtAllocator* alloc = nullptr;
    VELMORA_ORT_TRY(api, api.GetAllocatorWithDefaultOptions(&alloc), std::string("读取模型接口失败："));
    std::vector<TensorDecl> out;
    for (std::size_t i = 0; i < count; ++i) {
        char* name = nullptr;
        VELMORA_ORT_TRY(
            api, inputs ? api.SessionGetInputName(s, i, alloc, &name) : api.SessionGetOutputName(s, i, alloc, &name),
            std::string("读取模型接口失败："));
        // The name comes from the runtime's allocator: it is copied into decl, then given back.
        TensorDecl decl{name, {}};
        release_quietly(api, api.AllocatorFree(alloc, name));
        OrtTypeInfo* info = nullptr;
        VELMORA_ORT_TRY(api,
                        inputs ? api.SessionGetInputTypeInfo(s, i, &info) : api.SessionGetOutputTypeInfo(s, i, &info),
                        std::string("读取模型接口失败："));
        const OrtTensorTypeAndShapeInfo* tensor = nullptr;
        // For a type that is no tensor, such as a sequence, the cast succeeds but leaves tensor
        // null, so the later calls test both. The tensor info is part of info and must be read
        // before that is released.
        OrtStatus* st = api.CastTypeInfoToTensorInfo(info, &tensor);
        ONNXTensorElementDataType type = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
        std::size_t rank = 0;
        if (!st && tensor) st = api.GetTensorElementType(tensor, &type);
        if (!st && tensor) st = api.GetDimensionsCount(tensor, &rank);
        if (!st && tensor) {
            decl.dims.resize(rank);
            st = api.GetDimensions(tensor, decl.dims.data(), rank);
        }
        api.ReleaseTypeInfo(info);
        if (st) return error("读取模型接口失败：" + take_error(api, st));
        if (!tensor || type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT)
            return error("模型的" + std::string(inputs ? "输入 " : "输出 ") + decl.name + " 不是 float32 张量");
        // A free dimension, such as a batch size, is marked -1, as in {-1, 3, 224, 224}; other
        // negative values become the same mark.
        for (auto& d : decl.dims)
            if (d < 0) d = -1;
        out.push_back(std::move(decl));
    }
    return out;
}

}  // namespace

// Each step leaves what it got in lib, so an early return needs no clean-up of its own. Ownership
// is shared because open() calls shared_from_this().
Result<std::shared_ptr<OrtLibrary>> OrtLibrary::load(const std::string& path) {
    std::shared_ptr<OrtLibrary> lib(new OrtLibrary());
    // RTLD_NOW makes unresolved functions fail here rather than during a later call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded afterwards.
    lib->handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib->handle_) {
        const char* why = ::dlerror();
        return error("推理运行库无法加载（" + path + "）：" + (why ? why : "未知原因"));
    }
    using GetBase = const OrtApiBase* (*)();
    auto get_base = reinterpret_cast<GetBase>(::dlsym(lib->handle_, "OrtGetApiBase"));
    if (!get_base) return error("推理运行库无法加载（" + path + "）：缺少 OrtGetApiBase");
    const OrtApiBase* base = get_base();
    // The runtime gives null when it is older than the API version this code is built against.
    const OrtApi* api = base ? base->GetApi(ORT_API_VERSION) : nullptr;
    if (!api)
        return error("推理运行库版本过旧：需要 API " + std::to_string(ORT_API_VERSION) + "，库版本为 " +
                     (base ? base->GetVersionString() : "未知"));
    // Set before env_, as the destructor reads api_ whenever env_ is set.
    lib->api_ = api;
    OrtEnv* env = nullptr;
    if (OrtStatus* st = api->CreateEnv(ORT_LOGGING_LEVEL_WARNING, "velmora", &env))
        return error("推理运行库无法启动：" + take_error(*api, st));
    lib->env_ = env;
    return lib;
}

OrtLibrary::~OrtLibrary() {
    if (env_) api_of(api_).ReleaseEnv(static_cast<OrtEnv*>(env_));
    // The library stays mapped: threads it started may outlive this object
    // for a moment, and unmapping code under them would crash the exit.
}

// The version string hangs on the base structure, not on the table kept in api_, so the entry
// point is looked up again.
std::string OrtLibrary::version() const {
    auto get_base = reinterpret_cast<const OrtApiBase* (*)()>(::dlsym(handle_, "OrtGetApiBase"));
    return get_base ? get_base()->GetVersionString() : "";
}

Result<std::unique_ptr<Session>> OrtLibrary::open(const std::string& model_path, int intra_threads) {
    const OrtApi& api = api_of(api_);
    OrtSessionOptions* options = nullptr;
    VELMORA_ORT_TRY(api, api.CreateSessionOptions(&options), std::string("创建推理会话失败："));
    // Once a step fails, st stays set and the later steps are skipped, so the first error is the
    // one reported and options is released in one place.
    OrtStatus* st = api.SetIntraOpNumThreads(options, intra_threads);
    // Graph nodes run one after another; parallel work comes from the intra_threads inside a node.
    if (!st) st = api.SetInterOpNumThreads(options, 1);
    if (!st) st = api.SetSessionExecutionMode(options, ORT_SEQUENTIAL);
    if (!st) st = api.SetSessionGraphOptimizationLevel(options, ORT_ENABLE_ALL);
    OrtSession* session = nullptr;
    if (!st) st = api.CreateSession(static_cast<OrtEnv*>(env_), model_path.c_str(), options, &session);
    api.ReleaseSessionOptions(options);
    if (st) return error("创建推理会话失败：" + take_error(api, st));
    // Takes over the session at once: if reading the interface fails below, the Session destructor
    // releases it.
    std::unique_ptr<Session> s(new Session(shared_from_this(), session));
    auto ins = declared(api, session, true);
    if (!ins) return error(ins.error_text());
    auto outs = declared(api, session, false);
    if (!outs) return error(outs.error_text());
    s->inputs_ = std::move(*ins);
    s->outputs_ = std::move(*outs);
    return s;
}

Session::Session(std::shared_ptr<OrtLibrary> lib, void* session) : lib_(std::move(lib)), session_(session) {}

// Asks a run in progress to stop, then waits on run_mu_ until it has returned, because the session
// must not be released while api.Run uses it.
Session::~Session() {
    terminate();
    std::lock_guard lock(run_mu_);
    api_of(lib_->api_).ReleaseSession(static_cast<OrtSession*>(session_));
}

// Meant to be called while run() works on another thread. The flag is set before the lock: if
// run() has already published its options they are marked here, otherwise run() finds the flag
// when it publishes them.
void Session::terminate() {
    terminated_ = true;
    std::lock_guard lock(options_mu_);
    if (run_options_)
        release_quietly(api_of(lib_->api_),
                        api_of(lib_->api_).RunOptionsSetTerminate(static_cast<OrtRunOptions*>(run_options_)));
}

// Each plan's input must index inputs_, and its offset plus elements × 4 bytes must lie within
// body.
Result<std::vector<TensorOut>> Session::run(const std::vector<TensorPlan>& plans, const std::uint8_t* body) {
    const OrtApi& api = api_of(lib_->api_);
    std::lock_guard run_lock(run_mu_);
    // Without this reset, one terminate() would cancel all later runs as well.
    terminated_ = false;

    OrtMemoryInfo* memory = nullptr;
    VELMORA_ORT_TRY(api, api.CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &memory),
                    std::string("推理失败："));
    // Owners released on every way out.
    struct Held {
        const OrtApi& api;
        OrtMemoryInfo* memory = nullptr;
        OrtRunOptions* options = nullptr;
        std::vector<OrtValue*> values;
        ~Held() {
            // Outputs of a failed run may still be null.
            for (auto* v : values)
                if (v) api.ReleaseValue(v);
            if (options) api.ReleaseRunOptions(options);
            if (memory) api.ReleaseMemoryInfo(memory);
        }
    } held{api, memory, nullptr, {}};

    // The body may sit at any offset of the shared area: the elements are
    // copied into aligned storage the tensors own.
    std::vector<std::vector<float>> storage(plans.size());
    // Slots follow the order of in_names, so plans may come in any order.
    std::vector<OrtValue*> inputs(inputs_.size(), nullptr);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const auto& p = plans[i];
        try {
            storage[i].resize(p.elements);
        } catch (const std::bad_alloc&) {
            return error("内存不足，无法准备输入 " + inputs_[p.input].name);
        }
        // For dims {1, 3, 224, 224}, elements is 150528 and 602112 bytes are copied.
        if (p.elements) std::memcpy(storage[i].data(), body + p.offset, p.elements * sizeof(float));
        OrtValue* value = nullptr;
        // The tensor refers to the buffer without copying it, so storage has to remain until
        // api.Run is over.
        VELMORA_ORT_TRY(
            api,
            api.CreateTensorWithDataAsOrtValue(memory, storage[i].data(), p.elements * sizeof(float), p.dims.data(),
                                               p.dims.size(), ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT, &value),
            std::string("推理失败："));
        held.values.push_back(value);
        inputs[p.input] = value;
    }
    std::vector<const char*> in_names, out_names;
    for (const auto& d : inputs_) in_names.push_back(d.name.c_str());
    for (const auto& d : outputs_) out_names.push_back(d.name.c_str());
    // Null entries let the runtime allocate the outputs itself.
    std::vector<OrtValue*> outputs(outputs_.size(), nullptr);

    VELMORA_ORT_TRY(api, api.CreateRunOptions(&held.options), std::string("推理失败："));
    {
        std::lock_guard lock(options_mu_);
        run_options_ = held.options;
        if (terminated_) release_quietly(api, api.RunOptionsSetTerminate(held.options));
    }
    OrtStatus* st = api.Run(static_cast<OrtSession*>(session_), held.options, in_names.data(), inputs.data(),
                            inputs.size(), out_names.data(), out_names.size(), outputs.data());
    {
        // Withdrawn before held releases the options, so terminate() cannot touch released ones.
        std::lock_guard lock(options_mu_);
        run_options_ = nullptr;
    }
    // Added before the status check, so outputs already made are released on the error path too.
    for (auto* v : outputs) held.values.push_back(v);
    if (st) {
        // A failure after a cancel request counts as a cancel; a run that finishes despite the
        // request still returns its results.
        if (terminated_) {
            api.ReleaseStatus(st);
            return error("推理已取消");
        }
        return error("推理失败：" + take_error(api, st));
    }

    std::vector<TensorOut> result;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        OrtTensorTypeAndShapeInfo* info = nullptr;
        VELMORA_ORT_TRY(api, api.GetTensorTypeAndShape(outputs[i], &info), std::string("读取推理结果失败："));
        std::size_t rank = 0, count = 0;
        ONNXTensorElementDataType type = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
        TensorOut out{outputs_[i].name, {}, {}};
        OrtStatus* s2 = api.GetDimensionsCount(info, &rank);
        if (!s2) {
            out.dims.resize(rank);
            s2 = api.GetDimensions(info, out.dims.data(), rank);
        }
        if (!s2) s2 = api.GetTensorShapeElementCount(info, &count);
        if (!s2) s2 = api.GetTensorElementType(info, &type);
        api.ReleaseTensorTypeAndShapeInfo(info);
        if (s2) return error("读取推理结果失败：" + take_error(api, s2));
        // Checked before the data is read as float, since another element type would differ in
        // size or meaning.
        if (type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) return error("推理结果 " + out.name + " 不是 float32 张量");
        float* data = nullptr;
        VELMORA_ORT_TRY(api, api.GetTensorMutableData(outputs[i], reinterpret_cast<void**>(&data)),
                        std::string("读取推理结果失败："));
        try {
            // Copied, because held releases the output values when this function returns. count is
            // the product of the dims: {1, 1000} gives 1000 floats.
            out.data.assign(data, data + count);
        } catch (const std::bad_alloc&) {
            return error("内存不足，无法取回推理结果 " + out.name);
        }
        result.push_back(std::move(out));
    }
    return result;
}

}  // namespace velmora::fw::inference
