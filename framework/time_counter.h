#pragma once
// A second counter on the CoroutineHandler: counts from startFrom to
// seconds, one tick a second (or a frame at other speeds), with pause,
// extra seconds and formatted output; runs OnComplete at the end. Stop()
// never runs it. The counter stops its routine when it is destroyed, so the
// routine never outlives the counter it reads.
#include <functional>
#include <string>

#include "framework/coroutine_steps.h"

namespace rh::Pavo {

class TimeCounter final : public CoroutineDelay {
 public:
  enum class Format { minsecs = 0, milisces = 1, milesecesInverse = 2, secs = 3 };

  TimeCounter(std::function<void()> OnComplete, int m_seconds, int m_startFrom = 0, bool m_realTime = false);
  ~TimeCounter() override;
  TimeCounter(const TimeCounter&) = delete;
  TimeCounter& operator=(const TimeCounter&) = delete;

  void Start(bool isPlay = true);
  void Pause() { isPlaying = false; }
  void Play() { isPlaying = true; }
  void Plus(int plusSeconds) { seconds += float(plusSeconds); }
  void Speed(int m_speed) { speed = m_speed; }
  void Stop();
  const std::string& Output(Format format);

  // The counting routine (what Start runs).
  Routine Behaviour() override;

  std::string resultString;
  RoutineHandle coroutine;
  bool isPlaying = true;
  int incr = 0;
  int speed = 1;
  int startFrom = 0;
};

}  // namespace rh::Pavo
