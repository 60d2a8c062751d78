#pragma once
// Singleton<T>: makes a scene behaviour T (deriving from Singleton<T>) reachable
// through T::Instance(). The first look-up takes the first T on an active
// object in scene order, or makes one on a new object kept across loads. Once
// any T has been destroyed, Instance() answers none for the rest of the run
// (a T being torn down at the end must not be made again); a derived class
// that declares its own onDestroy replaces that rule. Everything runs on the
// main thread, so the look-up takes no lock.
#include <string>

#include "framework/type_names.h"
#include "platform/behaviour.h"

namespace rh {

template <class T>
class Singleton : public Behaviour {
 public:
  static T* Instance() {
    if (applicationIsQuitting.get()) {
      rh::engine().log().warning(std::string("[Singleton] Instance '") + fullTypeName<T>() +
                             "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    if (T* t = _instance->get()) return t;
    return findOrCreate();
  }

  // The instance already found or made, without looking further: for code
  // that must not make one (a scene being torn down).
  static T* existing() { return applicationIsQuitting.get() ? nullptr : _instance->get(); }

  void onDestroy() override { applicationIsQuitting = true; }

 protected:
  // Per T and per run: every application run starts with none found and the flag clear.
  static inline RunStatic<Ref<T>> _instance{Ref<T>{}};
  static inline RunStatic<bool> applicationIsQuitting{false};

 private:
  static T* findOrCreate() {
    World& world = rh::engine().world();
    T* found = world.findFirst<T>();
    if (found && world.findAll<T>().size() > 1)
      rh::engine().log().error(
          "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
          "scene might fix it.");
    if (!found) {
      GameObject* o = world.create(std::string("(singleton) ") + fullTypeName<T>());
      found = o->addComponent<T>();
      world.keepAcrossLoads(o);
      rh::engine().log().debug(std::string("[Singleton] An instance of ") + fullTypeName<T>() +
                           " is needed in the scene, so '" + o->name() + "' was created and kept across scene loads.");
    }
    _instance = Ref<T>(found);
    return found;
  }
};

}  // namespace rh
