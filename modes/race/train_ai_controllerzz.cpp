/*
 * Holds the rival at speed 0 until it is released, then sets its speed every frame and picks its
 * branches by a weighted draw.
 */
#include "modes/race/train_ai_controllerzz.h"

#include <cmath>

#include "platform/audio/audio_source.h"

namespace rh {

void TrainAiControllerzz::MakeDecision(JunctionControl* Active, bool ActiveGoesToSuccess) {
  if (!Active) return;
  // At DifficultyLevel 0 a draw of 0.7 rounds to 1, the wrong way, and 0.5 to 0. At 1.2 a draw of
  // 0.4 makes 1.6, which rounds to 2: the right way again.
  const bool wrong = takesWrongWay(engine().random().range(0.0f, 1.0f), DifficultyLevel);
  Active->UseJunction = wrong ? !ActiveGoesToSuccess : ActiveGoesToSuccess;
}

// nearbyint follows the default rounding mode: to nearest, ties to even.
bool TrainAiControllerzz::takesWrongWay(float draw, float difficulty) { return std::nearbyint(draw + difficulty) == 1.0f; }

void TrainAiControllerzz::TraiNHornn() {
  if (AudioSource* source = gameObject().getComponent<AudioSource>()) source->playOneShot(TrainHorn, 1);
}

void TrainAiControllerzz::onStart() {
  // Overrides the scene's value, so the release must come after onStart.
  AiTrainStartBool = false;
  for (const Ref<SplineController>& c : splineController)
    if (SplineController* s = c.get()) s->Speed = 0;
}

void TrainAiControllerzz::onFrame() {
  if (!AiTrainStartBool) return;
  for (const Ref<SplineController>& c : splineController) {
    SplineController* s = c.get();
    if (!s) continue;
    // Without acceleration the speed jumps straight to Max_Speed. With it, 0 to 14 takes 28 s, and
    // an overshoot is cut back on the next frame.
    if (!UseAcceleration || Max_Speed < s->Speed) s->Speed = Max_Speed;
    else if (Max_Speed > s->Speed) s->Speed += deltaTime() * kAcceleration;
  }
  // Cleared at once, so the horn is scheduled a single time.
  if (BlowHornBool) {
    invoke(&TrainAiControllerzz::TraiNHornn, kHornDelay);
    BlowHornBool = false;
  }
  GoBool = false;
}

}  // namespace rh
