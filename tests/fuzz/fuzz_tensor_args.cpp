// Hostile run arguments against the checks that guard the inference
// runtime: whatever the page sends, an accepted plan must lie inside the body.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/inference/tensor_check.h"

using velmora::json;
namespace inf = velmora::fw::inference;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    // The first four bytes choose the body length; the rest is the JSON list.
    std::size_t body = 0;
    for (int i = 0; i < 4; ++i) body = (body << 8) | data[i];
    const json inputs = json::parse(data + 4, data + size, nullptr, false);
    static const std::vector<inf::TensorDecl> model = {
        {"image", {1, 3, -1, -1}},
        {"mask", {1, 1, 512, 512}},
    };
    auto plans = inf::plan_inputs(model, inputs, body);
    if (!plans) return 0;
    std::uint64_t end = 0;
    for (const auto& p : *plans) {
        if (p.input >= model.size() || p.dims.size() != model[p.input].dims.size()) std::abort();
        const std::uint64_t stop = static_cast<std::uint64_t>(p.offset) + std::uint64_t{p.elements} * 4;
        if (stop > body || p.offset != end) std::abort();
        end = stop;
    }
    if (end != body) std::abort();
    return 0;
}
