#pragma once
// A value or the one error text a command fails with. Failures are values:
// commands return them and the dispatcher is the only place that turns an
// escaped exception into an error reply.
#include <string>
#include <utility>
#include <variant>

namespace velmora::fw {

struct Error {
    std::string text;
};

inline Error error(std::string text) { return Error{std::move(text)}; }

template <class T>
class Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
    Result(Error e) : v_(std::in_place_index<1>, std::move(e)) {}      // NOLINT

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const T& value() const& { return std::get<0>(v_); }
    const std::string& error_text() const { return std::get<1>(v_).text; }
    T& operator*() & { return value(); }
    T* operator->() { return &value(); }

private:
    std::variant<T, Error> v_;
};

struct Unit {};

using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace velmora::fw
