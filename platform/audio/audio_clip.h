#pragma once
// A sound clip: mono float PCM. Clips are made once by the clip library and
// shared (read-only) by every voice that plays them, so a backend's audio
// thread may keep one alive while the game drops it.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace rh {

struct AudioClip {
  static constexpr int kSampleRate = 44100;

  std::string id;
  int sampleRate = kSampleRate;  // samples per second
  std::vector<float> samples;    // mono, -1..1

  double length() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }  // seconds
  float peak() const {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
  }
};

using ClipHandle = std::shared_ptr<const AudioClip>;

}  // namespace rh
