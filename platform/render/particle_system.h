#pragma once
// A particle emitter (sparks, fireworks, smoke): emits at a rate and in an
// optional burst, moves its particles with gravity and ages them, all in
// scaled time and with its own random generator, so a seed gives the same
// particles every run. The desktop backend draws the particles as billboards.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/per_instance.h"
#include "platform/core/random.h"
#include "platform/data/binding.h"

namespace rh {

enum class ParticleShape { Point, Sphere, Cone };

template <>
struct EnumTraits<ParticleShape> {
  static constexpr std::pair<const char*, ParticleShape> names[] = {
      {"Point", ParticleShape::Point}, {"Sphere", ParticleShape::Sphere}, {"Cone", ParticleShape::Cone}};
};

struct Particle {
  Vec3 position{0, 0, 0};  // in the emitter's space, or the world's with simulateInWorldSpace
  Vec3 velocity{0, 0, 0};  // units per s
  float age = 0;           // s
  float lifetime = 1;      // s
  float size = 1;          // world units
  Color color;
};

class ParticleSystem final : public Behaviour {
 public:
  static constexpr int kMaxParticlesLimit = 100000;

  bool playOnAwake = true;        // play() whenever it becomes enabled and active
  bool looping = true;            // emit for ever; otherwise for `duration` s
  float duration = 5;             // s of emission of one play
  float emissionRate = 10;        // particles per s
  int burstCount = 0;             // particles emitted at once when a play starts
  float startLifetime = 5;        // s
  float startSpeed = 5;           // units per s
  float startSize = 1;            // world units
  float variation = 0;            // 0..1: lifetime, speed and size vary by up to this fraction
  Color startColor;
  bool fadeOut = true;            // alpha falls to 0 over each particle's life
  float gravityModifier = 0;      // times 9.81 m/s² downwards
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25;          // cone: degrees from the emitter's up axis
  float shapeRadius = 1;          // sphere and cone: where particles start, world units
  int maxParticles = 1000;        // emission waits while this many are alive
  bool simulateInWorldSpace = false;
  bool useUnscaledTime = false;
  uint32_t randomSeed = 0;        // 0: a seed is drawn from the engine's random generator at each play

  void play();   // starts emitting (resumes when paused)
  // Stops emitting; the particles live out their lifetimes unless `clear`.
  void stop(bool clear = false);
  void pause();
  void clear();
  // Playing: emitting, or a play's particles are still alive; not paused.
  bool isPlaying() const;
  bool isEmitting() const;
  bool isPaused() const { return live_->paused; }
  bool isAlive() const { return isEmitting() || !live_->particles.empty(); }
  size_t particleCount() const { return live_->particles.size(); }
  std::span<const Particle> particles() const { return live_->particles; }
  // Emits `count` particles now (up to maxParticles).
  void emit(int count);
  // Advances by `dt` s; the per-frame step calls it with the frame time.
  void simulate(float dt);

  void onEnable() override;
  void onDisable() override { stop(true); }
  void onFrame() override;

  static void bind(Binder<ParticleSystem>& b);

 private:
  void stopOp() { stop(false); }
  void spawnOne();
  float vary(float base);

  struct Live {
    std::vector<Particle> particles;
    Random random;
    double elapsed = 0;      // s of emission since play
    double carry = 0;        // fraction of a particle owed to the next step
    bool playing = false;
    bool emitting = false;
    bool paused = false;
  };
  PerInstance<Live> live_;
};

}  // namespace rh
