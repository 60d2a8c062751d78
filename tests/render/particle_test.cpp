// Particle systems: determinism under a seed, the particle cap, bursts and
// one-shot emitters, stop and pause, and scaled time.
#include "platform/render/particle_system.h"
#include "render_fixture.h"
#include "platform/core/world_internal.h"

namespace rh::test {
namespace {

class ParticleTest : public RenderTest {
 protected:
  // Creates one object with a particle system whose settings are the common starting point of
  // these tests. A test overrides single fields through the returned pointer before it runs the
  // first frame.
  ParticleSystem* emitter(const char* name, uint32_t seed = 7) {
    World& w = engine.world();
    WorldInternal(w).beginBatch();
    auto* p = w.create(name)->addComponent<ParticleSystem>();
    p->randomSeed = seed;
    p->emissionRate = 30;
    p->startLifetime = 2;
    p->variation = 0.5f;
    p->gravityModifier = 0.3f;
    WorldInternal(w).endBatch();
    return p;
  }
};

// Keeps the order of the particle list, so two results compare equal only when count and order
// agree as well as the positions.
std::vector<Vec3> positions(const ParticleSystem& p) {
  std::vector<Vec3> out;
  for (const Particle& q : p.particles()) out.push_back(q.position);
  return out;
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticlesAndAnotherSeedOthers) {
  ParticleSystem* a = emitter("A");
  ParticleSystem* b = emitter("B");
  ParticleSystem* c = emitter("C", 8);
  // 90 frames are 1.5 s, about 45 particles at 30 per second, so the bound of 30 below leaves room
  // for varied lifetimes.
  frames(90);
  ASSERT_GT(a->particleCount(), 30u);
  EXPECT_EQ(positions(*a), positions(*b));
  EXPECT_NE(positions(*a), positions(*c));
  // Spread by the cone and the variation, not all on one line.
  EXPECT_NE(a->particles()[0].velocity, a->particles()[1].velocity);
}

TEST_F(ParticleTest, WithoutASeedTheEnginesSeedDecides) {
  // Each call builds its own engine and leaves randomSeed at its default. The positions are copied
  // out before that engine is destroyed.
  auto run = [](uint64_t seed) {
    Engine e(EngineConfig{seed});
    registerRenderTypes();
    auto* p = e.world().create("Sparks")->addComponent<ParticleSystem>();
    for (int i = 0; i < 30; ++i) e.frame(1.0f / 60);
    return positions(*p);
  };
  const auto first = run(3);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, run(3));
  EXPECT_NE(first, run(4));
}

TEST_F(ParticleTest, EmissionWaitsAtMaxParticles) {
  ParticleSystem* p = emitter("Smoke");
  // Without the cap, 1000 per second living 0.5 s would settle near 500 particles, ten times the
  // limit set here.
  p->emissionRate = 1000;
  p->maxParticles = 50;
  p->startLifetime = 0.5f;
  size_t most = 0;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    // Sampled after each frame, because an overshoot that lasted one frame would not show in the
    // final count.
    most = std::max(most, p->particleCount());
  }
  EXPECT_EQ(most, 50u);
  EXPECT_EQ(p->particleCount(), 50u);  // refilled as particles die
}

TEST_F(ParticleTest, AOneShotBurstPlaysOutAndStops) {
  ParticleSystem* p = emitter("Firework");
  p->stop(true);
  p->looping = false;
  p->duration = 0.5f;
  p->emissionRate = 0;
  p->burstCount = 40;
  p->variation = 0;
  p->startLifetime = 1;
  p->play();
  // No frame has run since play(), so the burst comes out inside play() itself.
  EXPECT_EQ(p->particleCount(), 40u);
  // 30 frames use up the 0.5 s duration, which ends emission, while the particles still have half
  // of their 1 s to live.
  frames(30);
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->isPlaying());
  frames(29);
  EXPECT_EQ(p->particleCount(), 40u);
  // The 60th frame completes the 1 s lifetime; after 59 frames all 40 were still there.
  frames(1);
  EXPECT_EQ(p->particleCount(), 0u);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->isAlive());
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutPauseHoldsThemClearRemovesThem) {
  ParticleSystem* p = emitter("Exhaust");
  p->variation = 0;
  frames(30);
  const size_t n = p->particleCount();
  ASSERT_GT(n, 0u);
  p->pause();
  const auto held = positions(*p);
  frames(30);
  EXPECT_EQ(positions(*p), held);
  p->play();
  p->stop();
  // After stop() the system counts as not playing even with particles alive, unlike a one-shot
  // that ran out by itself.
  EXPECT_FALSE(p->isPlaying());
  frames(1);
  EXPECT_EQ(p->particleCount(), n);  // none new, none old enough to die
  // With no variation every lifetime is 2 s, so 120 more frames outlast even the youngest
  // particle.
  frames(120);
  EXPECT_EQ(p->particleCount(), 0u);
  p->play();
  frames(10);
  p->stop(true);
  EXPECT_EQ(p->particleCount(), 0u);
  // Deactivating the object clears it too.
  p->play();
  frames(10);
  p->gameObject().setActive(false);
  EXPECT_EQ(p->particleCount(), 0u);
}

TEST_F(ParticleTest, FollowsScaledTime) {
  ParticleSystem* normal = emitter("Normal");
  ParticleSystem* fast = emitter("Fast");
  // No variation and a 100 s lifetime mean that nothing dies during the test, so the count equals
  // the number emitted.
  normal->variation = fast->variation = 0;
  normal->startLifetime = fast->startLifetime = 100;
  engine.clock().setTimeScale(0);
  frames(60);
  EXPECT_EQ(normal->particleCount(), 0u);
  engine.clock().setTimeScale(1);
  frames(60);
  const size_t atOne = normal->particleCount();
  EXPECT_EQ(atOne, 30u);
  // One second at time scale 3 emits what three do at 1.
  normal->stop(true);
  normal->play();
  engine.clock().setTimeScale(3);
  frames(60);
  EXPECT_EQ(normal->particleCount(), 90u);
  // This one was never cleared: 30 from the second at scale 1 plus 90 from the second at scale 3.
  EXPECT_EQ(fast->particleCount(), 120u);
}

}  // namespace
}  // namespace rh::test
