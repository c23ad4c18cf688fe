#pragma once
// The one way a function reports a failure: a Result carries either the value or the
// failure, a message in the suite's own words that can go to row 25 as it is.
#include <string>
#include <utility>
#include <variant>

namespace services {

struct Failure {
  std::string message;  // says what is wrong and names the file where there is one
  int number = 0;       // the error trap's number where the failure has one, else 0
  bool shown = false;   // the error trap has told it already: the caller tells nothing more
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Failure failure) : v_(std::move(failure)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  // The value, or what the caller takes a failure to mean where the reason does not matter.
  T value_or(T other) const { return ok() ? value() : std::move(other); }
  const Failure& failure() const { return std::get<1>(v_); }
  const std::string& message() const { return failure().message; }

 private:
  std::variant<T, Failure> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Failure& failure() const { return failure_; }
  const std::string& message() const { return failure_.message; }

 private:
  bool failed_ = false;
  Failure failure_;
};

inline Failure Fail(std::string message, int number = 0) { return {std::move(message), number}; }
// The failure of an operation the error trap took first and told on row 25.
inline Failure ShownByTrap(Failure failure) {
  failure.shown = true;
  return failure;
}

}  // namespace services
