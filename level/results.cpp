// The display behaviours and the stopwatch.
#include "level/result_displays.h"
#include "level/timer.h"

namespace rh {

// Reads a stored value to hide stars, reveals others through a coroutine, and keeps a stopwatch
// that works from clock readings instead of counting frames. Elapsed time is the clock less the
// start and the total paused time, so resume must follow a pause: it adds the time since the
// moment pause stored.
void CheckStars::onStart() {
  // The key comes from scene data; a catalogue key of another type is named in a warning.
  if (warnKeyTypeClash(*this, "ID", ID, SettingType::Int)) return;
  if (SceneKey<int>(ID, 0).get() == 1)
    if (GameObject* s = Stars.get()) s->setActive(false);
}

Routine AnimateStars::Reveal() {
  // Each wait begins when the one before has ended, so the stars appear about 0.5, 1.5 and 3 s
  // after the start.
  const double waits[] = {0.5, 1, 1.5};
  for (size_t n = 0; n < 3; ++n) {
    co_await wait::realSeconds(waits[n]);
    if (n < stars.size())
      if (GameObject* s = stars[n].get()) s->setActive(true);
  }
}

void Timer::reset() {
  isStarted = false;
  isPaused = false;
  start_paused_seconds = 0;
  paused_seconds = 0;
  startTime = 0;
  start = now();
}

void Timer::pause() {
  start_paused_seconds = now();
  isPaused = true;
}

void Timer::resume() {
  isPaused = false;
  paused_seconds += now() - start_paused_seconds;
}

void Timer::SetTimeDuration(float t) { timeDelay = t; }

void Timer::Increment(float t) {
  // A later start means less elapsed time: 12 s elapsed reads 7 after Increment(5). A start beyond
  // the present would read negative, so the watch is reset instead.
  start += t;
  if (start > now()) reset();
}

void Timer::Decrement(float t) {
  start -= t;
  if (start < 0) reset();
}

double Timer::GetElapsedSeconds() {
  if (!isPaused) seconds = now() - start - paused_seconds;
  return seconds;
}

bool Timer::Toggle() {
  if (isPaused) return false;
  seconds = now() - start - paused_seconds;
  if (seconds - startTime < timeDelay) return false;
  // The next tick counts from this call, not from the due time: with a delay of 5, a tick due at
  // 15 but polled at 17 makes the next one due at 22.
  startTime = seconds;
  return true;
}

}  // namespace rh
