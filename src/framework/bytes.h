#pragma once
// A read-only view of bytes that keeps its storage alive. Request bodies and
// byte replies travel as these so a large photo is never copied on its way
// between the bridge and the disk.
#include <cstddef>
#include <cstdint>
#include <functional>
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

/// Writable storage that a producer fills and then hands on as Bytes. A byte
/// reply written into one the transport lent (its shared area) travels to
/// the page without another copy.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(std::shared_ptr<void> owner, std::uint8_t* data, std::size_t size)
        : owner_(std::move(owner)), data_(data), size_(size) {}

    static ByteBuffer heap(std::size_t size) {
        auto owned = std::make_shared<std::vector<std::uint8_t>>(size);
        auto* data = owned->data();
        return ByteBuffer(std::move(owned), data, size);
    }

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    /// The first `used` bytes (at most size()), keeping the storage alive.
    Bytes view(std::size_t used) const { return Bytes(owner_, data_, used < size_ ? used : size_); }

private:
    std::shared_ptr<void> owner_;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

/// Gives storage for `size` bytes of a byte reply; throws std::bad_alloc
/// when it cannot. An empty allocator means plain heap memory.
using ByteAllocator = std::function<ByteBuffer(std::size_t size)>;

inline ByteBuffer allocate_bytes(const ByteAllocator& alloc, std::size_t size) {
    return alloc ? alloc(size) : ByteBuffer::heap(size);
}

}  // namespace velmora::fw
