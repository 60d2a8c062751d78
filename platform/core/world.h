#pragma once
// The live scene graph: creation, lookup, copies and destruction. The
// engine's frame drives its passes through WorldInternal
// (platform/core/world_internal.h); game code sees only what it may call.
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace rh {

class WorldInternal;

class World {
 public:
  explicit World(Engine& engine);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Engine& engine() const { return engine_; }

  // A new active object at the end of its parent's children (or of the roots).
  GameObject* create(std::string name, GameObject* parent = nullptr);
  // A copy of `source` and its children, created and enabled at once, started next frame.
  // References inside the copied hierarchy point into the copy.
  GameObject* instantiate(const GameObject& source, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject& source, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);

  // Destruction happens at the end of the frame (or after `delaySeconds` of scaled time).
  void destroy(GameObject* object, float delaySeconds = 0);
  void destroy(Component* component, float delaySeconds = 0);
  // Right away outside engine callbacks; inside one (a pass, a delayed call,
  // a routine, a contact or UI handler) when the outermost callback returns,
  // so the code that asked never runs on freed memory.
  void destroyImmediate(GameObject* object);
  void keepAcrossLoads(GameObject* object);

  // Lookup. find: first active object with that name. findPath: from a root,
  // inactive objects included ("Canvas/PanelRaceBtnsPanel/RankShow").
  GameObject* find(std::string_view name) const;
  GameObject* findPath(std::string_view path) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T> T* findFirst() const;  // first on an active object, scene order
  template <class T> std::vector<T*> findAll() const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objectCount_; }
  // Depth-first scene order over every object (kept objects after the scene's).
  void forEachObject(const std::function<void(GameObject&)>& fn) const;
  uint64_t frame() const { return frame_; }
  // Changes whenever objects or components are added, removed or reordered
  // (never the same value in two worlds): a list of components gathered in
  // scene order holds all of them, in that order, while it stays the same.
  uint64_t orderStamp() const { return orderStamp_; }

  // Held by engine code while it runs game callbacks. While any guard lives
  // the world frees nothing and rebuilds no walked list: destroyImmediate
  // waits for the outermost guard to end, as does a batch's list rebuild.
  class CallbackGuard {
   public:
    explicit CallbackGuard(World& world) : world_(world) { ++world_.busy_; }
    ~CallbackGuard() {
      // Unwinding from an exception frees nothing: the next guard or the end of the frame does.
      if (--world_.busy_ == 0 && !world_.immediateQueue_.empty() && std::uncaught_exceptions() == 0)
        world_.flushImmediate();
    }
    CallbackGuard(const CallbackGuard&) = delete;
    CallbackGuard& operator=(const CallbackGuard&) = delete;

   private:
    World& world_;
  };
  bool inCallback() const { return busy_ > 0; }
  // True while a scene's objects are being taken down: their disable hooks
  // may still name objects of the same scene that are already gone.
  bool unloadingScene() const { return unloading_; }

 private:
  friend class WorldInternal;
  friend class Component;
  friend class GameObject;
  friend class Transform;

  // ---- engine side (reached through WorldInternal) ----
  void setFrame(uint64_t f) { frame_ = f; }
  void runStartPass();
  void runPhysicsStepPass();
  void runFramePass();
  void runLateFramePass();
  void flushDestroyQueue();
  void advanceDelayedDestroys(double scaledTime);
  void unloadSceneObjects();
  void beginBatch();
  void endBatch();
  uint32_t sceneSerial() const { return sceneSerial_; }
  void setSceneSerial(uint32_t s) { sceneSerial_ = s; }
  void destroyAll();

  // ---- notifications from objects and components ----
  void onActivityChanged(GameObject& object);
  void onEnabledChanged(Component& component);
  void onHierarchyChanged() { markOrderChanged(); }
  void markOrderChanged();
  void onComponentAdded(Component& component);
  // `object` left a dying hierarchy before its own onDestroy: it lives on.
  void rescue(GameObject& object);

  void attachRoot(GameObject& object);
  void refreshActive(GameObject& object, bool parentActive);
  void refreshLive(Component& c);
  // Scene order into every component; with `lists`, the per-hook lists too.
  void renumber(bool lists);
  void rebuildOrder() { renumber(true); }
  void destroyNow(GameObject& object);
  void flushImmediate();
  GameObject* instantiateImpl(const GameObject& source, GameObject* parent, const Vec3* position,
                              const Quat* rotation);
  void destroyComponentNow(Component& c);
  void detach(GameObject& object);
  GameObject* copyTree(const GameObject& source, GameObject* parent, RefMap& map,
                       std::vector<Component*>& created);
  template <class Fn> void runPass(std::vector<Component*>& list, Fn&& fn);

  Engine& engine_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> keptRoots_;
  size_t objectCount_ = 0;
  uint64_t frame_ = 0;
  uint32_t sceneSerial_ = 1;
  int busy_ = 0;  // live CallbackGuards: no structural frees, no list rebuilds
  int batch_ = 0;
  bool unloading_ = false;
  std::vector<Component*> batchPending_;
  bool orderDirty_ = true;
  uint64_t orderStamp_ = 0;
  std::vector<Component*> order_;
  std::vector<Component*> physicsList_;
  std::vector<Component*> frameList_;
  std::vector<Component*> lateList_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<GameObject>> immediateQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  struct Delayed {
    double due = 0;
    Ref<GameObject> object;
    Ref<Component> component;
  };
  std::vector<Delayed> delayedDestroys_;
};

template <class T>
T* World::findFirst() const {
  T* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy() && !o.isBeingDestroyed()) found = o.getComponent<T>();
  });
  return found;
}

template <class T>
std::vector<T*> World::findAll() const {
  std::vector<T*> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && !o.isBeingDestroyed())
      for (T* t : o.getComponents<T>()) out.push_back(t);
  });
  return out;
}

}  // namespace rh
