/*
 * Turns a request's JSON list of tensors into plans that say which model input each entry fills
 * and where its bytes lie. plan_inputs walks the list once, matches entries to declarations by
 * name, has dimension check each axis, and lays the tensors end to end in list order. The first
 * failed check ends the call with an error, so a caller gets plans covering the whole body or
 * none. The body itself is not read here; its length is compared after the last tensor.
 */
#include "tensor_check.h"

#include <cmath>

namespace velmora::fw::inference {

namespace {

// Whole-valued floats count as integers: 3.0 gives 3, while 2.5, 0 and "3" are refused.
Result<std::int64_t> dimension(const json& v, const std::string& input, std::size_t axis) {
    const std::string where = "input " + input + " axis " + std::to_string(axis);
    if (!v.is_number_integer() && !v.is_number_unsigned()) {
        if (v.is_number_float()) {
            const double d = v.get<double>();
            // The range is tested before the cast, since converting a double that does not fit the
            // integer type is undefined.
            if (std::isfinite(d) && d == std::floor(d) && d >= 1 && d <= 1e9) return static_cast<std::int64_t>(d);
        }
        return error("张量形状无效：" + where + " 不是正整数");
    }
    // JSON reads 0 as unsigned: both forms are bounded on both sides.
    const bool in_range = v.is_number_unsigned()
                              ? v.get<std::uint64_t>() >= 1 && v.get<std::uint64_t>() <= 1'000'000'000ULL
                              : v.get<std::int64_t>() >= 1 && v.get<std::int64_t>() <= 1'000'000'000LL;
    if (!in_range) return error("张量形状无效：" + where + " 不是正整数或超出范围");
    return static_cast<std::int64_t>(v.is_number_unsigned() ? static_cast<std::int64_t>(v.get<std::uint64_t>())
                                                            : v.get<std::int64_t>());
}

}  // namespace

Result<std::vector<TensorPlan>> plan_inputs(const std::vector<TensorDecl>& model_inputs, const json& inputs,
                                            std::size_t body_bytes) {
    if (!inputs.is_array()) return error("张量参数无效：inputs 必须是数组");
    if (inputs.size() != model_inputs.size())
        return error("张量数量不符：模型需要 " + std::to_string(model_inputs.size()) + " 个输入，收到 " +
                     std::to_string(inputs.size()) + " 个");
    std::vector<TensorPlan> plans;
    std::vector<bool> seen(model_inputs.size(), false);
    std::uint64_t offset = 0;
    for (const auto& item : inputs) {
        if (!item.is_object()) return error("张量参数无效：每个输入必须是对象");
        const auto name_it = item.find("name");
        const auto dims_it = item.find("dims");
        if (name_it == item.end() || !name_it->is_string()) return error("张量参数无效：输入缺少 name");
        if (dims_it == item.end() || !dims_it->is_array()) return error("张量参数无效：输入缺少 dims");
        const auto name = name_it->get<std::string>();
        std::size_t index = model_inputs.size();
        for (std::size_t i = 0; i < model_inputs.size(); ++i)
            if (model_inputs[i].name == name) index = i;
        if (index == model_inputs.size()) return error("模型没有名为 " + name + " 的输入");
        // With the counts already equal, refusing repeats also proves that no model input is left
        // out.
        if (seen[index]) return error("输入 " + name + " 重复");
        seen[index] = true;
        const auto& decl = model_inputs[index].dims;
        if (dims_it->size() != decl.size())
            return error("张量形状不符：输入 " + name + " 需要 " + std::to_string(decl.size()) + " 维，收到 " +
                         std::to_string(dims_it->size()) + " 维");
        TensorPlan plan;
        plan.input = index;
        // Starting at 1 gives a tensor of rank 0 one element, so a scalar takes 4 bytes.
        std::uint64_t elements = 1;
        for (std::size_t axis = 0; axis < decl.size(); ++axis) {
            auto d = dimension((*dims_it)[axis], name, axis);
            if (!d) return error(d.error_text());
            // A negative declared size accepts whatever length dimension let through; a fixed one
            // must match exactly.
            if (decl[axis] >= 0 && decl[axis] != *d)
                return error("张量形状不符：输入 " + name + " 第 " + std::to_string(axis) + " 维应为 " +
                             std::to_string(decl[axis]) + "，收到 " + std::to_string(*d));
            // Each factor is at most 1e9, and the running product is kept under
            // the cap before multiplying, so it never wraps.
            elements *= static_cast<std::uint64_t>(*d);
            if (elements > kMaxTensorElements) return error("张量过大：输入 " + name);
            plan.dims.push_back(*d);
        }
        plan.offset = static_cast<std::size_t>(offset);
        plan.elements = static_cast<std::size_t>(elements);
        // Dims [1, 3, 2] make 6 elements, so the next tensor starts 24 bytes further on.
        offset += elements * 4;
        plans.push_back(std::move(plan));
    }
    if (offset != body_bytes)
        return error("张量数据长度不符：形状需要 " + std::to_string(offset) + " 字节，收到 " +
                     std::to_string(body_bytes) + " 字节");
    return plans;
}

}  // namespace velmora::fw::inference
