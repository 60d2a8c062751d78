/*
 * Declares sixteen object and source pairs as separate named members, so scene data can fill each
 * by name through bind(), and a private table through which the code loops over them. onEnable()
 * is the only entry point and works through that table alone. Adding a sound therefore takes two
 * members, their bind() entries, a row in kPairs and a larger array size.
 */
#pragma once
// Silences the train: showing the object that carries it (the pause and the
// failure panels) stops the eight horn sources and then the eight brake
// sources. Each source is taken from its object when the behaviour is first
// enabled.
#include <array>

#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"

namespace rh {

class DisableSounds final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DisableSounds";
  // Each object with its source, horns first, as scenes list them.
  Ref<GameObject> hornSounds1;
  // Plural names hold the object, singular ones the source. Their types differ, so a row of kPairs
  // with the two swapped does not compile.
  Ref<AudioSource> hornSound1;
  Ref<GameObject> hornSounds2;
  Ref<AudioSource> hornSound2;
  Ref<GameObject> hornSounds3;
  Ref<AudioSource> hornSound3;
  Ref<GameObject> hornSounds4;
  Ref<AudioSource> hornSound4;
  Ref<GameObject> hornSounds5;
  Ref<AudioSource> hornSound5;
  Ref<GameObject> hornSounds6;
  Ref<AudioSource> hornSound6;
  Ref<GameObject> hornSounds7;
  Ref<AudioSource> hornSound7;
  Ref<GameObject> hornSounds8;
  Ref<AudioSource> hornSound8;
  // The first brake pair carries no digit, here and in its bound names; the numbering goes on from
  // 2.
  Ref<GameObject> brakeSounds;
  Ref<AudioSource> brakeSound;
  Ref<GameObject> brakeSounds2;
  Ref<AudioSource> brakeSound2;
  Ref<GameObject> brakeSounds3;
  Ref<AudioSource> brakeSound3;
  Ref<GameObject> brakeSounds4;
  Ref<AudioSource> brakeSound4;
  Ref<GameObject> brakeSounds5;
  Ref<AudioSource> brakeSound5;
  Ref<GameObject> brakeSounds6;
  Ref<AudioSource> brakeSound6;
  Ref<GameObject> brakeSounds7;
  Ref<AudioSource> brakeSound7;
  Ref<GameObject> brakeSounds8;
  Ref<AudioSource> brakeSound8;

  void onEnable() override;

  static void bind(auto& b) {
    using T = DisableSounds;
    // A source bound here lasts only until the first enabling if its object is set, as the lookup
    // then overwrites it.
    b.field("hornSounds1", &T::hornSounds1).field("hornSound1", &T::hornSound1);
    b.field("hornSounds2", &T::hornSounds2).field("hornSound2", &T::hornSound2);
    b.field("hornSounds3", &T::hornSounds3).field("hornSound3", &T::hornSound3);
    b.field("hornSounds4", &T::hornSounds4).field("hornSound4", &T::hornSound4);
    b.field("hornSounds5", &T::hornSounds5).field("hornSound5", &T::hornSound5);
    b.field("hornSounds6", &T::hornSounds6).field("hornSound6", &T::hornSound6);
    b.field("hornSounds7", &T::hornSounds7).field("hornSound7", &T::hornSound7);
    b.field("hornSounds8", &T::hornSounds8).field("hornSound8", &T::hornSound8);
    b.field("brakeSounds", &T::brakeSounds).field("brakeSound", &T::brakeSound);
    b.field("brakeSounds2", &T::brakeSounds2).field("brakeSound2", &T::brakeSound2);
    b.field("brakeSounds3", &T::brakeSounds3).field("brakeSound3", &T::brakeSound3);
    b.field("brakeSounds4", &T::brakeSounds4).field("brakeSound4", &T::brakeSound4);
    b.field("brakeSounds5", &T::brakeSounds5).field("brakeSound5", &T::brakeSound5);
    b.field("brakeSounds6", &T::brakeSounds6).field("brakeSound6", &T::brakeSound6);
    b.field("brakeSounds7", &T::brakeSounds7).field("brakeSound7", &T::brakeSound7);
    b.field("brakeSounds8", &T::brakeSounds8).field("brakeSound8", &T::brakeSound8);
  }

 private:
  // Pointers to members name a place in the class, not in one instance, so a single static table
  // serves every DisableSounds.
  struct Pair {
    Ref<GameObject> DisableSounds::*object;
    Ref<AudioSource> DisableSounds::*source;
  };
  // The size must match the rows: with fewer, the rest would be null member pointers, which
  // onEnable() would dereference.
  static const std::array<Pair, 16> kPairs;
  // Not bound, so scene data cannot mark the lookup as done.
  PerInstance<bool> lookedUp_;
};

}  // namespace rh
