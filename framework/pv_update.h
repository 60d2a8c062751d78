#pragma once
// Periodic actions grouped by period: one routine per period on the host;
// each round waits for the next physics step, then `delay` seconds of game
// time, then runs that period's actions in the order they were added.
// An action is removed by the token DoUpdate gave, or by the object and
// operation name it was added with; the last one removed stops the routine.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace rh::Pavo {

struct UpdateToken {
  uint64_t id = 0;  // 0: nothing was added
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const UpdateToken&, const UpdateToken&) = default;
};

class PvUpdate {
 public:
  struct Action {
    uint64_t id = 0;
    std::function<void()> run;
    Ref<Component> target;  // for actions given as object + operation
    std::string op;
  };
  struct UpdateData {
    std::vector<Action> action;
    RoutineHandle coroutine;
  };

  explicit PvUpdate(Component& host) : host(&host) {}

  UpdateToken DoUpdate(std::function<void()> action, float delay);
  // Runs target's bound operation `op` (no argument) each round; an unknown
  // operation is an error line and adds nothing.
  UpdateToken DoUpdate(Component& target, std::string op, float delay);
  void RemoveUpdate(UpdateToken token, float delayRegistor);
  void RemoveUpdate(const Component& target, std::string_view op, float delayRegistor);
  void StopUpdate(float delayRegistor);

  std::map<float, std::shared_ptr<UpdateData>> updateCoroutines;
  Ref<Component> host;

 private:
  UpdateToken add(Action a, float delay);
  void removeWhere(float delay, const std::function<bool(const Action&)>& match);
  uint64_t nextId_ = 1;
};

}  // namespace rh::Pavo
