/*
 * Runs a particle emitter: a play sets the seed, the emission clock and an opening burst, and each
 * frame then ages and moves the live particles before adding the new ones owed. The changing state
 * sits in live_, while the public fields are settings read afresh at each use, so an edit takes
 * effect in mid-play. Float settings are made finite where they are used, not where they are set.
 * onFrame drives simulate, which calls emit and through it spawnOne; particles spawned in a step
 * first move in the next one.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"

namespace rh {

namespace {

constexpr float kGravity = 9.81f;  // m/s²

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

void ParticleSystem::play() {
  live_->paused = false;
  // A paused play that was still emitting just resumes, with its clock and random sequence
  // untouched. A play that has finished emitting but still has live particles starts anew, and the
  // old particles stay.
  if (live_->playing && live_->emitting) return;
  live_->random.seed(randomSeed ? randomSeed : engine().random().nextU32());
  live_->playing = true;
  live_->emitting = true;
  live_->elapsed = 0;
  live_->carry = 0;
  // The burst comes after seeding so that it belongs to the repeatable sequence. A count of zero
  // or less emits nothing.
  emit(burstCount);
}

void ParticleSystem::stop(bool clearParticles) {
  live_->playing = false;
  live_->emitting = false;
  live_->paused = false;
  if (clearParticles) live_->particles.clear();
}

void ParticleSystem::pause() {
  // A system that isn't playing can't become paused, even if particles from a direct emit or an
  // earlier play are still moving.
  if (live_->playing) live_->paused = true;
}

void ParticleSystem::clear() { live_->particles.clear(); }

bool ParticleSystem::isPlaying() const { return live_->playing && !live_->paused; }

bool ParticleSystem::isEmitting() const { return live_->emitting && !live_->paused; }

float ParticleSystem::vary(float base) {
  const float v = std::clamp(finiteOr(variation, 0), 0.0f, 1.0f);
  // Without variation no random number is drawn, so switching it on changes the numbers that later
  // particles get from the same seed. A variation of 0.2 turns a base of 5 into 4 to 6.
  if (v == 0) return base;
  return base * (1 + v * live_->random.range(-1.0f, 1.0f));
}

void ParticleSystem::spawnOne() {
  Random& r = live_->random;
  const float radius = std::max(finiteOr(shapeRadius, 0), 0.0f);
  Vec3 pos{0, 0, 0};
  Vec3 dir{0, 1, 0};
  switch (shape) {
    case ParticleShape::Point:
    case ParticleShape::Sphere: {
      const Vec3 v = r.insideUnitSphere();
      // A vector this close to zero has no usable direction, so the default, straight up, stands.
      if (glm::length(v) > 1e-6f) dir = glm::normalize(v);
      if (shape == ParticleShape::Sphere) pos = v * radius;
      break;
    }
    case ParticleShape::Cone: {
      const Vec2 disc = r.insideUnitCircle();
      pos = {disc.x * radius, 0, disc.y * radius};
      const float angle = glm::radians(std::clamp(finiteOr(shapeAngle, 0), 0.0f, 90.0f));
      const float around = r.range(0.0f, 2 * std::numbers::pi_v<float>);
      // Drawing the cosine evenly, rather than the angle, spreads directions evenly over the
      // cone's cap; an even angle would crowd them around the axis.
      const float c = r.range(std::cos(angle), 1.0f);
      const float s = std::sqrt(std::max(0.0f, 1 - c * c));
      dir = {s * std::cos(around), c, s * std::sin(around)};
      break;
    }
  }
  Particle p;
  p.velocity = dir * vary(finiteOr(startSpeed, 0));
  // The lower bound keeps the fade in simulate from dividing by zero.
  p.lifetime = std::max(vary(finiteOr(startLifetime, 0)), 1e-3f);
  p.size = std::max(vary(finiteOr(startSize, 0)), 0.0f);
  p.color = startColor;
  // In world space the transform is applied once, at birth, so moving the emitter later leaves
  // these particles where they are.
  if (simulateInWorldSpace) {
    p.position = transform().transformPoint(pos);
    p.velocity = transform().transformDirection(p.velocity);
  } else {
    p.position = pos;
  }
  live_->particles.push_back(p);
}

void ParticleSystem::emit(int count) {
  const int cap = std::clamp(maxParticles, 0, kMaxParticlesLimit);
  for (int i = 0; i < count && int(live_->particles.size()) < cap; ++i) spawnOne();
}

void ParticleSystem::simulate(float dt) {
  if (live_->paused || !std::isfinite(dt) || dt <= 0) return;
  auto& ps = live_->particles;
  // The margin absorbs the rounding of summed frame times (60 frames of 1/60 s end a 1 s life).
  ps.erase(std::remove_if(ps.begin(), ps.end(), [dt](Particle& p) { return (p.age += dt) + 1e-5f >= p.lifetime; }),
           ps.end());
  const float g = finiteOr(gravityModifier, 0) * kGravity;
  for (Particle& p : ps) {
    // Velocity changes before position, so a step already moves the particle with its new speed.
    p.velocity.y -= g * dt;
    p.position += p.velocity * dt;
    if (fadeOut) p.color.a = startColor.a * (1 - p.age / p.lifetime);
  }
  if (live_->emitting) {
    const double total = std::max(double(finiteOr(duration, 0)), 0.0);
    // A play that ends within this step emits only for the time it has left: with a duration of 1
    // s, 0.9 s elapsed and a step of 0.25 s, the window is 0.1 s.
    const double window = looping ? dt : std::clamp(total - live_->elapsed, 0.0, double(dt));
    live_->elapsed += dt;
    live_->carry += std::max(double(finiteOr(emissionRate, 0)), 0.0) * window;
    // Whole particles are emitted and the fraction is kept: 10 per s over steps of 0.25 s owes
    // 2.5, so 2 come now, 0.5 carries over and the next step gives 3.
    const double whole = std::floor(live_->carry);
    live_->carry -= whole;
    // The limit is applied before the conversion, as a double too large for an int has no defined
    // result. Particles that maxParticles turns away are dropped, not owed.
    emit(int(std::min(whole, double(kMaxParticlesLimit))));
    if (!looping && live_->elapsed >= total) live_->emitting = false;
  }
  // ps refers to the live vector, so particles emitted just above keep the play going.
  if (live_->playing && !live_->emitting && ps.empty()) live_->playing = false;
}

void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

void ParticleSystem::onFrame() {
  const Clock& c = engine().clock();
  simulate(useUnscaledTime ? c.unscaledDeltaTime() : c.deltaTime());
}

void ParticleSystem::bind(Binder<ParticleSystem>& b) {
  b.field("playOnAwake", &ParticleSystem::playOnAwake).field("looping", &ParticleSystem::looping);
  b.field("duration", &ParticleSystem::duration).field("emissionRate", &ParticleSystem::emissionRate);
  b.field("burstCount", &ParticleSystem::burstCount).field("startLifetime", &ParticleSystem::startLifetime);
  b.field("startSpeed", &ParticleSystem::startSpeed).field("startSize", &ParticleSystem::startSize);
  b.field("variation", &ParticleSystem::variation).field("startColor", &ParticleSystem::startColor);
  b.field("fadeOut", &ParticleSystem::fadeOut).field("gravityModifier", &ParticleSystem::gravityModifier);
  b.field("shape", &ParticleSystem::shape).field("shapeAngle", &ParticleSystem::shapeAngle);
  b.field("shapeRadius", &ParticleSystem::shapeRadius).field("maxParticles", &ParticleSystem::maxParticles);
  b.field("simulateInWorldSpace", &ParticleSystem::simulateInWorldSpace);
  b.field("useUnscaledTime", &ParticleSystem::useUnscaledTime).field("randomSeed", &ParticleSystem::randomSeed);
  // A member pointer carries no default argument, so stop is bound through stopOp, which lets the
  // live particles finish.
  b.op("play", &ParticleSystem::play).op("stop", &ParticleSystem::stopOp).op("pause", &ParticleSystem::pause);
  b.op("clear", &ParticleSystem::clear);
}

}  // namespace rh
