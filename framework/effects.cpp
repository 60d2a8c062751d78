/*
 * Shows timed particle effects, plays music and one-shot clips, and shifts a panel's draw order.
 * The particle routines run on the manager and hold their object through a Ref, so one destroyed
 * in the meantime is skipped. The sound methods check their audio source before touching it.
 */
#include "framework/effects.h"

#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"

namespace rh {

namespace {

Routine destroyAfter(Ref<GameObject> copy, float lifetime) {
  co_await wait::seconds(lifetime);
  if (GameObject* o = copy.get()) engine().world().destroy(o);
}

Routine deactivateAfter(Ref<GameObject> object, float lifetime) {
  co_await wait::seconds(lifetime);
  if (GameObject* o = object.get()) o->setActive(false);
}

// Adds to the existing orders instead of setting them, so the layers inside the panel keep their
// order among themselves. Inactive or not, each child listed is visited, down the whole tree.
void shiftOrders(GameObject& o, int spriteOffset, int canvasOffset) {
  for (SpriteRenderer* s : o.getComponents<SpriteRenderer>()) s->sortingOrder += spriteOffset;
  for (Canvas* c : o.getComponents<Canvas>()) c->sortingOrder += canvasOffset;
  for (GameObject* child : o.children()) shiftOrders(*child, spriteOffset, canvasOffset);
}

}  // namespace

void ParticleManager::ShowParticle(GameObject* current_particle, float lifetime, Vec3 position, bool Instance) {
  if (!current_particle) return;
  if (Instance) {
    GameObject* copy = world().instantiate(*current_particle, position, quatIdentity());
    // The copy is switched on explicitly, so the source object may itself be kept inactive.
    copy->setActive(true);
    startRoutine(destroyAfter(copy, lifetime));
  } else {
    current_particle->transform().setPosition(position);
    current_particle->setActive(true);
    startRoutine(deactivateAfter(current_particle, lifetime));
  }
}

void SoundManager::PlayBackGround(int index) {
  AudioSource* looper = Looper.get();
  // The negative test must precede the cast, which would turn -1 into a huge index. On failure the
  // current music is left as it is.
  if (!looper || index < 0 || size_t(index) >= BGz.size()) {
    engine().log().error("SoundManager.PlayBackGround: no Looper or no BGz[" + std::to_string(index) + "]");
    return;
  }
  looper->clip = BGz[size_t(index)];
  looper->play();
}

void SoundManager::PlayOneShots(const ClipId& toPlay) {
  AudioSource* own = getComponent<AudioSource>();
  if (!own) {
    engine().log().error("SoundManager.PlayOneShots: " + path() + " has no AudioSource");
    return;
  }
  own->playOneShot(toPlay);
}

void SoundManager::PlayToggleForOneShotSloop(const ClipId& clips) {
  AudioSource* looper = OneShotLooper.get();
  if (!looper) return;
  // While something is playing, a call only stops it, even when given a different clip; a further
  // call is needed to start that one.
  if (clips.empty() || looper->isPlaying()) {
    looper->stop();
    return;
  }
  looper->clip = clips;
  looper->play();
}

void PanelDepthManager::onStart() {
  // Scales the fields in place before they are used: an offset of 3 becomes 300, so a sprite at
  // order 5 ends at 305.
  if (inHundreds) {
    SpriteRenderer_Depth_Offset *= 100;
    Canvas_Depth_Offset *= 100;
  }
  shiftOrders(gameObject(), SpriteRenderer_Depth_Offset, Canvas_Depth_Offset);
}

}  // namespace rh
