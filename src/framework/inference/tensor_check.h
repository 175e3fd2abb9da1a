#pragma once
// The checks a run's tensors pass before the inference runtime sees them:
// every name, rank, dimension and length against what the model declares.
// Free of the runtime so that hostile arguments can be fuzzed alone.
#include <cstdint>
#include <string>
#include <vector>

#include "../json.h"
#include "../result.h"

namespace velmora::fw::inference {

/// What a model declares for one input or output; -1 marks a free dimension.
struct TensorDecl {
    std::string name;
    std::vector<std::int64_t> dims;
};

/// One input of a run: its model input's index, its dimensions and where its
/// float32 elements start in the request body.
struct TensorPlan {
    std::size_t input = 0;
    std::vector<std::int64_t> dims;
    std::size_t offset = 0;
    std::size_t elements = 0;
};

/// Upper bound of one tensor: 1 GiB of float32 elements.
inline constexpr std::uint64_t kMaxTensorElements = std::uint64_t{1} << 28;

/// `inputs` is the request's [{name, dims}] list in body order; `body_bytes`
/// the raw body's length. Every model input must be given exactly once, with
/// the model's rank, its fixed dimensions and positive free ones, and the
/// body must hold exactly the elements they add up to.
Result<std::vector<TensorPlan>> plan_inputs(const std::vector<TensorDecl>& model_inputs, const json& inputs,
                                            std::size_t body_bytes);

}  // namespace velmora::fw::inference
