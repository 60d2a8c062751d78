#pragma once
// Program-wide statics that must start at their defaults in every application
// run (each test, the automation `restart`): declare them as RunStatic.
//   static inline RunStatic<int> counter{0};
#include <functional>
#include <utility>
#include <vector>

namespace rh {

class RunReset {
 public:
  static void add(std::function<void()> reset) { list().push_back(std::move(reset)); }
  static void resetAll() {
    for (auto& r : list()) r();
  }

 private:
  static std::vector<std::function<void()>>& list() {
    static std::vector<std::function<void()>> l;
    return l;
  }
};

template <class T>
class RunStatic {
 public:
  explicit RunStatic(T initial) : value_(initial), initial_(std::move(initial)) {
    RunReset::add([this] { value_ = initial_; });
  }
  RunStatic(const RunStatic&) = delete;
  RunStatic& operator=(const T& v) {
    value_ = v;
    return *this;
  }
  operator T&() { return value_; }
  operator const T&() const { return value_; }
  T& get() { return value_; }
  const T& get() const { return value_; }
  T* operator->() { return &value_; }

 private:
  T value_;
  T initial_;
};

}  // namespace rh
