#pragma once
// A walking animal: once switched on (the collision script enables the
// level's herd at a trigger tagged "Deer") it walks three legs, Target1,
// Target2, Target3, at `speed`, turning its heading toward each (its model
// playing Walkcarry), and then stands playing IdleAnim. A leg finished within
// a frame hands over to the next in the same frame, so coinciding targets
// reach the idle state at once. A missing target halts the walk at its leg.
#include <string>

#include "platform/anim/clip_player.h"
#include "platform/behaviour.h"

namespace rh {

class DeerRun final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DeerRun";
  Ref<Transform> Target1, Target2, Target3;  // the three legs of the course
  float speed = 0;                           // units per second
  int counter = 0;                           // 1..3: the leg walked; 4: idle
  std::string Walkcarry;                     // clip state names on the model's player
  std::string IdleAnim;
  Ref<GameObject> model;                     // carries the ClipPlayer
  Ref<Transform> _me;                        // turned; empty: its own

  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    b.field("Target1", &DeerRun::Target1).field("Target2", &DeerRun::Target2).field("Target3", &DeerRun::Target3);
    b.field("speed", &DeerRun::speed, checkNonNegative).field("counter", &DeerRun::counter);
    b.field("Walkcarry", &DeerRun::Walkcarry).field("IdleAnim", &DeerRun::IdleAnim);
    b.field("model", &DeerRun::model).field("_me", &DeerRun::_me);
  }

 private:
  // One leg's frame: a step toward `target`, the heading turned toward it, the walk clip.
  void walkToward(const Transform& target);
  // At `target` (squared distance below 1e-10).
  bool at(const Ref<Transform>& target) const;
  void play(const std::string& state);
};

}  // namespace rh
