// A value, or the status that says why there is none.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "base/status.h"

namespace quarx {

template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts
  Result(Status failure) : status_(std::move(failure)) {}  // NOLINT: so does a failure
  // A bare error code would convert to an int value: say Status(code).
  Result(std::int16_t) = delete;

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  // kOk when there is a value.
  const Status& status() const { return status_; }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace quarx
