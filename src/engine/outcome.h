// A value or the text of what went wrong: the result of engine work that
// can fail for a reason the user must read (a condition that names an
// unknown symbol, a memory read the link could not do).
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quarx {

struct Failure {
  std::string text;
};

template <class T>
class Outcome {
 public:
  Outcome(T value) : state_(std::move(value)) {}            // NOLINT: implicit by design
  Outcome(Failure failure) : state_(std::move(failure)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  const T& operator*() const { return value(); }
  const T* operator->() const { return &value(); }
  const std::string& error() const { return std::get<1>(state_).text; }
  Failure failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// Work that gives nothing back but can fail.
template <>
class Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Failure failure) : failed_(true), text_(std::move(failure.text)) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return text_; }
  Failure failure() const { return {text_}; }

 private:
  bool failed_ = false;
  std::string text_;
};

using Done = Outcome<void>;

}  // namespace quarx
