#pragma once
// Pointer events and widget events. A widget event (a click, a value change)
// runs the connections read from the scene, in order, then the listeners that
// code added. A connection without an "argument" to an operation that takes
// the event's value type receives the value (a slider's float, a toggle's bool).
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/data/connection.h"

namespace rh {

class Engine;

// What the pointer hooks (onPointerDown/Up/Click) receive.
struct PointerEvent {
  Vec2 position{0, 0};       // screen pixels, origin bottom left
  Vec2 pressPosition{0, 0};  // where this pointer went down, pixels
  Vec2 delta{0, 0};          // movement since this pointer's previous event, pixels
  int button = 0;            // 0 left (touches and the automation pointer too), 1 right, 2 middle
  int pointerId = -1;        // mouse: -1 - button; touches: their id; automation: kDriverPointerId
};

inline constexpr int kDriverPointerId = -100;

template <class T>
struct EventArgKind;
template <>
struct EventArgKind<float> { static constexpr ArgKind kind = ArgKind::Float; };
template <>
struct EventArgKind<int> { static constexpr ArgKind kind = ArgKind::Int; };
template <>
struct EventArgKind<bool> { static constexpr ArgKind kind = ArgKind::Bool; };
template <>
struct EventArgKind<std::string> { static constexpr ArgKind kind = ArgKind::String; };

namespace detail {
// `valueKind` is the event's value type (None for events without one).
bool readEventConnection(const Json& j, Connection& out, ArgKind valueKind, ReadContext& ctx, std::string& err);
void invokeEventConnection(const Connection& c, Engine& engine, ArgKind valueKind, const Json& value);
}  // namespace detail

template <class... Args>
class UiEvent {
  static_assert(sizeof...(Args) <= 1, "a widget event carries at most one value");

 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  // A copy (an instantiated template) keeps the scene's connections; listeners
  // belong to the code that added them, so the copy starts without any.
  UiEvent(const UiEvent& other) : connections(other.connections) {}
  UiEvent& operator=(const UiEvent& other) {
    connections = other.connections;
    return *this;
  }

  std::vector<Connection> connections;

  // Returns an id for removeListener.
  int addListener(Listener fn) {
    const int id = listeners_->nextId++;
    listeners_->list.emplace_back(id, std::move(fn));
    return id;
  }
  bool removeListener(int id) {
    auto& l = listeners_->list;
    for (auto it = l.begin(); it != l.end(); ++it)
      if (it->first == id) {
        l.erase(it);
        return true;
      }
    return false;
  }
  void removeAllListeners() { listeners_->list.clear(); }
  size_t listenerCount() const { return listeners_->list.size(); }

  // Safe when a handler destroys the widget or changes the listeners: it
  // works on a copy of the connections and on shared listener state. A
  // listener removed by an earlier handler of the same call is not called.
  void invoke(Engine& engine, Args... args) const {
    const std::vector<Connection> calls = connections;
    const std::shared_ptr<Listeners> state = listeners_;
    std::vector<int> ids;
    ids.reserve(state->list.size());
    for (const auto& l : state->list) ids.push_back(l.first);
    for (const Connection& c : calls) {
      if constexpr (sizeof...(Args) == 0) detail::invokeEventConnection(c, engine, ArgKind::None, Json());
      else detail::invokeEventConnection(c, engine, EventArgKind<Args...>::kind, Json(args...));
    }
    for (int id : ids) {
      Listener fn;
      for (const auto& l : state->list)
        if (l.first == id) fn = l.second;
      if (fn) fn(args...);
    }
  }

 private:
  struct Listeners {
    std::vector<std::pair<int, Listener>> list;
    int nextId = 1;
  };
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

template <class... Args>
struct Codec<UiEvent<Args...>> {
  static constexpr ArgKind valueKind() {
    if constexpr (sizeof...(Args) == 0) return ArgKind::None;
    else return EventArgKind<Args...>::kind;
  }
  static bool read(const Json& j, UiEvent<Args...>& v, ReadContext& ctx, std::string& err) {
    if (!j.is_array()) {
      err = "expected a list of connections, got " + std::string(j.type_name());
      return false;
    }
    std::vector<Connection> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string e;
      if (!detail::readEventConnection(j[i], out[i], valueKind(), ctx, e)) {
        err = "[" + std::to_string(i) + "]: " + e;
        return false;
      }
    }
    v.connections = std::move(out);
    return true;
  }
  static Json write(const UiEvent<Args...>& v) { return Codec<std::vector<Connection>>::write(v.connections); }
  static void remap(UiEvent<Args...>& v, const RefMap& map) {
    for (Connection& c : v.connections) Codec<Connection>::remap(c, map);
  }
};

}  // namespace rh
