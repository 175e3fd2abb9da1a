#pragma once
// A read-only view of bytes that keeps its storage alive. Request bodies and
// byte replies travel as these so a large photo is never copied on its way
// between the bridge and the disk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace velmora::fw {

class Bytes {
public:
    Bytes() = default;
    Bytes(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t size)
        : owner_(std::move(owner)), data_(data), size_(size) {}

    static Bytes from_vector(std::vector<std::uint8_t> v) {
        auto owned = std::make_shared<std::vector<std::uint8_t>>(std::move(v));
        const auto* data = owned->data();
        const auto size = owned->size();
        return Bytes(std::move(owned), data, size);
    }

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const std::uint8_t> span() const { return {data_, size_}; }
    const std::shared_ptr<const void>& owner() const { return owner_; }

private:
    std::shared_ptr<const void> owner_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace velmora::fw
