#pragma once
// The Pavo singleton family: one template, five variants that differ in
// three policies.
//
//   variant              accessor  creation handler   survives loads  instance shared with
//   Singleton<T>         yes       keep or destroy    yes             SingletonScene<T>
//   SingletonScene<T>    yes       claim if free      no              Singleton<T>
//   SingletonPro<T>      yes       keep or destroy    yes             SingletonScenePro<T>
//   SingletonScenePro<T> yes       claim if free      no              SingletonPro<T>
//   SingletonInternal<T> no        claim if free      no              -
//
// Keep or destroy: a second copy destroys its whole object. Claim if free: a
// second copy stays, but is not the instance. The stored instance is a Ref, so
// a destroyed one reads as none and the next Instance() finds or makes another.
// The creation handler is onCreate(); a derived class that overrides it calls
// claimInstance() first and goes on only when it returns true.
#include <string>

#include "framework/type_names.h"
#include "platform/behaviour.h"

namespace rh::Pavo {

// An empty behaviour base of the framework (the base of SingletonPro).
class ROL : public Behaviour {
 public:
  static constexpr const char* kFullName = "Pavo.ROL";
  static constexpr const char* kTypeName = shortTypeName(kFullName);
};

enum class Claim { KeepOrDestroy, IfFree };

// Where a family keeps its instance: the scene variant shares its base's slot.
struct PlainFamily {};
struct ProFamily {};
struct InternalFamily {};

template <class T, class Family>
struct InstanceSlot {
  static inline RunStatic<Ref<T>> value{Ref<T>{}};
};

template <class T, class Base, class Family, Claim kClaim, bool kAccessor>
class SingletonOf : public Base {
 public:
  // The instance, found in the loaded scenes or made on an object named with
  // T's short name; no message.
  static T* Instance()
    requires kAccessor
  {
    if (T* t = instance->get()) return t;
    if (T* t = rh::engine().world().findFirst<T>()) {
      instance = Ref<T>(t);
      return t;
    }
    GameObject* o = rh::engine().world().create(shortTypeName(fullTypeName<T>()));
    // Adding T runs its creation handler at once, which claims the slot.
    T* t = o->addComponent<T>();
    if (t && !instance->get()) instance = Ref<T>(t);
    return instance->get();
  }

  void onCreate() override { claimInstance(); }

 protected:
  // True when this object is (now) the instance.
  bool claimInstance() {
    T* self = static_cast<T*>(this);
    T* current = instance->get();
    if (current && current != self) {
      if constexpr (kClaim == Claim::KeepOrDestroy) this->world().destroy(&this->gameObject());
      return false;
    }
    instance = Ref<T>(self);
    if constexpr (kClaim == Claim::KeepOrDestroy) this->world().keepAcrossLoads(&this->gameObject());
    return true;
  }

  static inline RunStatic<Ref<T>>& instance = InstanceSlot<T, Family>::value;
};

template <class T>
using Singleton = SingletonOf<T, Behaviour, PlainFamily, Claim::KeepOrDestroy, true>;
template <class T>
using SingletonScene = SingletonOf<T, Behaviour, PlainFamily, Claim::IfFree, true>;
template <class T>
using SingletonPro = SingletonOf<T, ROL, ProFamily, Claim::KeepOrDestroy, true>;
template <class T>
using SingletonScenePro = SingletonOf<T, ROL, ProFamily, Claim::IfFree, true>;
template <class T>
using SingletonInternal = SingletonOf<T, Behaviour, InternalFamily, Claim::IfFree, false>;

}  // namespace rh::Pavo
