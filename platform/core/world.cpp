/*
 * Keeps the tree of game objects and decides when component hooks run. refreshLive gives a
 * component onCreate and onEnable once its object is active and queues it for onStart, which the
 * start pass of a later frame delivers; the frame passes then call only components that are both
 * live and started. Structural changes mark the scene order dirty, and the next pass rebuilds its
 * flat per-hook lists before walking them. Destruction waits in queues until the engine flushes
 * them, or until the outermost CallbackGuard ends for destroyImmediate. Those queues hold Refs,
 * looked up again before use, because a hook may destroy what is still waiting.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scheduler_internal.h"
#include "platform/core/type_info.h"

namespace rh {

namespace {
// Hooks that must wait for the start pass. A component with none of them counts as started as soon
// as it is added and never enters startQueue_.
constexpr uint32_t kQueuedHooks = kHookStart | kHookPhysicsStep | kHookFrame | kHookLateFrame;

// Keeps the order of the remaining entries, since sibling order is scene order. A missing object
// is ignored, which lets detach try both root lists.
void eraseOne(std::vector<GameObject*>& list, GameObject* o) {
  auto it = std::find(list.begin(), list.end(), o);
  if (it != list.end()) list.erase(it);
}
}  // namespace

World::World(Engine& engine) : engine_(engine) { markOrderChanged(); }

World::~World() { destroyAll(); }

// ---- creation ----

GameObject* World::create(std::string name, GameObject* parent) {
  auto* o = new GameObject();
  o->name_ = std::move(name);
  o->world_ = this;
  o->handle_ = HandleTable::instance().add(o);
  o->sceneSerial_ = sceneSerial_;
  o->parent_ = parent;
  if (parent) parent->children_.push_back(o);
  else roots_.push_back(o);
  // Under a dying parent it never runs and goes with the parent.
  o->activeInHierarchy_ = o->active_ && (!parent || (parent->activeInHierarchy_ && !parent->destroying_));
  ++objectCount_;
  markOrderChanged();
  static const TypeInfo* transformType = nullptr;
  // Looked up on the first call and then reused; while the lookup still gives null, the next
  // create asks again.
  if (!transformType) transformType = Registry::instance().find(std::type_index(typeid(Transform)));
  o->transform_ = static_cast<Transform*>(o->addComponent(std::make_unique<Transform>(), transformType, 0));
  return o;
}

// The kept_ flag picks the list, so a kept object that becomes a root again still survives scene
// unloads.
void World::attachRoot(GameObject& object) {
  if (object.kept_) keptRoots_.push_back(&object);
  else roots_.push_back(&object);
}

// Afterwards the object is in no list at all: the caller must attach it elsewhere or free it.
void World::detach(GameObject& object) {
  if (object.parent_) eraseOne(object.parent_->children_, &object);
  else {
    eraseOne(roots_, &object);
    eraseOne(keptRoots_, &object);
  }
  object.parent_ = nullptr;
}

void World::markOrderChanged() {
  // One counter for every world, so a stamp read from a world that is gone
  // never matches a new one.
  static uint64_t lastStamp = 0;
  // The flag is for the passes and is cleared by a full renumber. The stamp only grows, so a list
  // gathered elsewhere can be checked against it at any later time.
  orderDirty_ = true;
  orderStamp_ = ++lastStamp;
}

void World::onComponentAdded(Component& c) {
  // runStartPass compares this with the current frame, so onStart comes in a later frame than the
  // creation.
  c.createdFrame_ = frame_;
  markOrderChanged();
  if ((c.hooks_ & kQueuedHooks) == 0) c.started_ = true;
  if (batch_ > 0) batchPending_.push_back(&c);
  else refreshLive(c);
}

void World::beginBatch() { ++batch_; }

void World::endBatch() {
  // Batches nest: only the outermost end runs the waiting hooks.
  if (--batch_ > 0) return;
  // Taken out of the member first: batch_ is zero by now, so components added by the hooks below
  // go straight to refreshLive instead of into this list.
  std::vector<Component*> pending;
  pending.swap(batchPending_);
  if (pending.empty()) return;
  // Inside a callback a pass may be walking the per-hook lists: only number
  // the scene order here; the lists are rebuilt before the next pass.
  renumber(busy_ == 0);
  // An onCreate or onEnable may destroy a component further down the list; its Ref then gives null
  // and it is skipped.
  std::vector<Ref<Component>> refs;
  std::sort(pending.begin(), pending.end(), [](Component* a, Component* b) { return a->order_ < b->order_; });
  for (Component* c : pending) refs.emplace_back(c);
  for (auto& r : refs)
    if (Component* c = r.get()) refreshLive(*c);
}

// Copies depth-first and records each old handle with its new one in `map`. References are not
// remapped here, because a field may point to an object that is copied later.
GameObject* World::copyTree(const GameObject& src, GameObject* parent, RefMap& map, std::vector<Component*>& created) {
  GameObject* o = create(src.name_, parent);
  o->tag_ = src.tag_;
  o->active_ = src.active_;
  // create() worked this out before the source's active_ was known. It is computed again before
  // the children are copied, since they derive their own state from it.
  o->activeInHierarchy_ = o->active_ && (!parent || (parent->activeInHierarchy_ && !parent->destroying_));
  map[src.handle_] = o->handle_;
  Transform& t = *o->transform_;
  const Transform& st = *src.transform_;
  t.setLocalPosition(st.localPosition());
  t.setLocalRotation(st.localRotation());
  t.setLocalScale(st.localScale());
  map[st.handle()] = t.handle();
  for (const auto& c : src.components_) {
    if (c.get() == src.transform_ || c->destroying_) continue;
    // Only this component is left out; the rest of the object is still copied. The missing one
    // gets no entry in `map`.
    if (!c->type_ || !c->type_->clone) {
      engine_.log().error("Instantiate: component " + std::string(c->typeName()) + " on " + src.path() +
                          " cannot be copied");
      continue;
    }
    Component* copy = o->addComponent(c->type_->clone(*c), c->type_, c->hooks_);
    map[c->handle_] = copy->handle_;
    created.push_back(copy);
  }
  for (const GameObject* child : src.children_)
    if (!child->destroying_) copyTree(*child, o, map, created);
  return o;
}

GameObject* World::instantiate(const GameObject& source, GameObject* parent) {
  return instantiateImpl(source, parent, nullptr, nullptr);
}

GameObject* World::instantiate(const GameObject& source, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
  return instantiateImpl(source, parent, &position, &rotation);
}

GameObject* World::instantiateImpl(const GameObject& source, GameObject* parent, const Vec3* position,
                                   const Quat* rotation) {
  RefMap map;
  std::vector<Component*> created;
  // Holding the hooks back until endBatch means that onCreate and onEnable see the final name,
  // position and remapped references. Inside an outer batch they wait for that one to end.
  beginBatch();
  GameObject* root = copyTree(source, parent, map, created);
  root->name_ += "(Clone)";
  if (position) root->transform_->setPositionAndRotation(*position, *rotation);
  // Each table lists only its own class's fields, so the base chain is walked to reach inherited
  // references too.
  for (Component* c : created)
    for (const TypeInfo* t = c->type_; t; t = t->base)
      for (const auto& f : t->fields)
        if (f.remap) f.remap(*c, map);
  endBatch();
  return root;
}

void World::keepAcrossLoads(GameObject* object) {
  if (!object) return;
  // unloadSceneObjects takes down whole trees from roots_, so only a root can be kept. The move
  // also puts the tree after the scene's objects in scene order.
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  if (root != object)
    engine_.log().warning("keepAcrossLoads: " + object->path() + " is not a root; keeping its root " + root->name_);
  if (root->kept_) return;
  eraseOne(roots_, root);
  root->kept_ = true;
  keptRoots_.push_back(root);
  markOrderChanged();
}

// ---- activity ----

void World::refreshLive(Component& c) {
  // During a batch nothing runs; endBatch calls this again for each component that was added
  // meanwhile.
  if (batch_ > 0) return;
  CallbackGuard guard(*this);
  GameObject& o = *c.owner_;
  if (o.activeInHierarchy_ && !c.created_ && !c.destroying_) {
    // Set before the hook, so a refresh triggered from inside onCreate does not run it twice.
    // enabled_ is not tested: a disabled component on an active object still gets onCreate.
    c.created_ = true;
    if (c.hooks_ & kHookCreate) c.onCreate();
  }
  // Worked out after onCreate, so a component that disables itself there gets no onEnable.
  const bool should = c.enabled_ && o.activeInHierarchy_ && !c.destroying_ && !o.destroying_;
  if (should && !c.live_) {
    c.live_ = true;
    // startQueued_ keeps one entry per component: enabled, disabled and enabled again before its
    // start, it is still queued once.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.emplace_back(&c);
    }
    if (c.hooks_ & kHookEnable) c.onEnable();
  } else if (!should && c.live_) {
    c.live_ = false;
    if (c.hooks_ & kHookDisable) c.onDisable();
  }
}

void World::refreshActive(GameObject& o, bool parentActive) {
  const bool now = o.active_ && parentActive && !o.destroying_;
  if (now != o.activeInHierarchy_) {
    o.activeInHierarchy_ = now;
    // The scheduler hears of it before any onDisable runs.
    if (!now) SchedulerInternal(engine_.scheduler()).onObjectDeactivated(o);
    // Hooks may add, remove or move things, so components and children are walked from snapshots,
    // and each entry must still belong to this object when its turn comes.
    std::vector<Ref<Component>> comps;
    for (auto& c : o.components_) comps.emplace_back(c.get());
    for (auto& r : comps)
      if (Component* c = r.get(); c && c->owner_ == &o) refreshLive(*c);
  }
  std::vector<Ref<GameObject>> kids(o.children_.begin(), o.children_.end());
  for (auto& k : kids)
    if (GameObject* child = k.get(); child && child->parent_ == &o) refreshActive(*child, o.activeInHierarchy_);
}

void World::onActivityChanged(GameObject& o) {
  // A root counts as having an active parent.
  refreshActive(o, !o.parent_ || o.parent_->activeInHierarchy_);
}

void World::onEnabledChanged(Component& c) { refreshLive(c); }

// ---- lookup ----

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
  std::vector<GameObject*> stack;
  auto walk = [&](const std::vector<GameObject*>& roots) {
    // Pushed in reverse so that the first is popped first: for root A with children B and C the
    // visits are A, B, C. The children are read after fn returns, so fn's changes to them are
    // seen.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      fn(*o);
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
  };
  walk(roots_);
  walk(keptRoots_);
}

GameObject* World::find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    GameObject* o = findPath(name);
    // Only the first match of the path is considered: if it is inactive the result is null, even
    // when a later object has the same path.
    return o && o->activeInHierarchy_ ? o : nullptr;
  }
  GameObject* found = nullptr;
  // The walk cannot stop early; once something is found the remaining visits do nothing.
  forEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy_ && !o.destroying_ && o.name_ == name) found = &o;
  });
  return found;
}

GameObject* World::findPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  // "Canvas/Panel/Text" splits into "Canvas" and "Panel/Text". Without a slash the whole path is
  // the root's name. When the rest is not found below one root, the next root of that name is
  // tried.
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto* list : {&roots_, &keptRoots_})
    for (GameObject* r : *list) {
      if (r->name_ != first || r->destroying_) continue;
      if (rest.empty()) return r;
      if (Transform* t = r->transform_->find(rest)) return &t->gameObject();
    }
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy_ && !o.destroying_ && o.tag_ == tag) found = &o;
  });
  return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy_ && !o.destroying_ && o.tag_ == tag) out.push_back(&o);
  });
  return out;
}

// ---- passes ----

void World::renumber(bool lists) {
  // Without `lists` only the order_ numbers change and orderDirty_ stays as it was, so a pass in
  // progress keeps its list and the next one can still rebuild.
  if (lists) {
    order_.clear();
    physicsList_.clear();
    frameList_.clear();
    lateList_.clear();
  }
  uint32_t next = 0;
  forEachObject([&](GameObject& o) {
    for (auto& c : o.components_) {
      c->order_ = next++;
      if (!lists) continue;
      order_.push_back(c.get());
      // Filled by hook bits alone, disabled components included; runPass tests the state when it
      // calls.
      if (c->hooks_ & kHookPhysicsStep) physicsList_.push_back(c.get());
      if (c->hooks_ & kHookFrame) frameList_.push_back(c.get());
      if (c->hooks_ & kHookLateFrame) lateList_.push_back(c.get());
    }
  });
  if (lists) orderDirty_ = false;
}

template <class Fn>
void World::runPass(std::vector<Component*>& list, Fn&& fn) {
  if (orderDirty_) rebuildOrder();
  // The guard keeps the list as it is for the whole walk: objects made by a
  // hook join the lists before the next pass, and nothing is freed until the
  // walk ends.
  CallbackGuard guard(*this);
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Tested at the moment of the call, so a component disabled by an earlier one in the same walk
    // is skipped.
    if (c->live_ && c->started_) fn(*c);
  }
}

void World::runStartPass() {
  if (startQueue_.empty()) return;
  if (orderDirty_) rebuildOrder();
  CallbackGuard guard(*this);
  std::vector<Ref<Component>> queue;
  // Components enabled by an onStart below land in the emptied queue and wait for the next start
  // pass.
  queue.swap(startQueue_);
  std::vector<Component*> due;
  for (auto& r : queue) {
    Component* c = r.get();
    if (!c) continue;
    // A component created in frame 10 is put back by a pass in frame 10 and becomes due in frame
    // 11, if it is live then.
    if (c->live_ && c->createdFrame_ < frame_) due.push_back(c);
    else startQueue_.push_back(r);  // disabled or created this frame: later
  }
  // Starts follow scene order, not the order in which components were enabled.
  std::sort(due.begin(), due.end(), [](Component* a, Component* b) { return a->order_ < b->order_; });
  std::vector<Ref<Component>> refs(due.begin(), due.end());
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c) continue;
    // An earlier onStart may have disabled this one. It goes back with startQueued_ still set, so
    // enabling it again adds no second entry.
    if (!c->live_) {
      startQueue_.push_back(r);
      continue;
    }
    c->started_ = true;
    c->startQueued_ = false;
    if (c->hooks_ & kHookStart) c->onStart();
  }
}

void World::runPhysicsStepPass() {
  runPass(physicsList_, [](Component& c) { c.onPhysicsStep(); });
}
void World::runFramePass() {
  runPass(frameList_, [](Component& c) { c.onFrame(); });
}
void World::runLateFramePass() {
  runPass(lateList_, [](Component& c) { c.onLateFrame(); });
}

// ---- destruction ----

void World::destroy(GameObject* object, float delaySeconds) {
  if (!object) return;
  // With the clock at 12.0 and a delay of 1.5 the entry is due at 13.5. Zero or a negative delay
  // goes to the queue for the next flush.
  if (delaySeconds > 0) delayedDestroys_.push_back({engine_.clock().time() + delaySeconds, object, nullptr});
  else destroyQueue_.emplace_back(object);
}

void World::destroy(Component* component, float delaySeconds) {
  if (!component) return;
  if (component == component->owner_->transform_) {
    engine_.log().error("Destroy: a Transform cannot be removed from " + component->path());
    return;
  }
  if (delaySeconds > 0) delayedDestroys_.push_back({engine_.clock().time() + delaySeconds, nullptr, component});
  else componentDestroyQueue_.emplace_back(component);
}

void World::destroyImmediate(GameObject* object) {
  if (!object || object->destroying_) return;
  if (busy_ > 0) immediateQueue_.emplace_back(object);
  else destroyNow(*object);
}

void World::flushImmediate() {
  // Each round works on a swapped-out list, so requests made by hooks collect in the member and
  // are taken by a later round or by the guard that ends inside destroyNow.
  while (busy_ == 0 && !immediateQueue_.empty()) {
    std::vector<Ref<GameObject>> q;
    q.swap(immediateQueue_);
    for (auto& r : q)
      if (GameObject* o = r.get(); o && !o->destroying_) destroyNow(*o);
  }
}

// Only moves due entries to the ordinary queues; flushDestroyQueue does the destroying. After an
// erase the index stays, because the next entry has moved into its place.
void World::advanceDelayedDestroys(double now) {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].due <= now) {
      if (delayedDestroys_[i].object) destroyQueue_.push_back(delayedDestroys_[i].object);
      if (delayedDestroys_[i].component) componentDestroyQueue_.push_back(delayedDestroys_[i].component);
      delayedDestroys_.erase(delayedDestroys_.begin() + long(i));
    } else {
      ++i;
    }
  }
}

void World::flushDestroyQueue() {
  flushImmediate();
  // onDestroy may destroy more; keep going until quiet.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(componentDestroyQueue_);
    for (auto& r : comps)
      if (Component* c = r.get(); c && !c->destroying_) destroyComponentNow(*c);
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyQueue_);
    for (auto& r : objs)
      if (GameObject* o = r.get(); o && !o->destroying_) destroyNow(*o);
  }
}

void World::destroyComponentNow(Component& c) {
  // The free happens inside the guard, after the hooks: frees the hooks asked
  // for (destroyImmediate) wait until this one is complete.
  CallbackGuard guard(*this);
  // Set first: refreshLive then sees a component that may not be live, gives it onDisable if it
  // was, and cannot enable it again.
  c.destroying_ = true;
  markOrderChanged();  // lists gathered before no longer hold only live components
  refreshLive(c);
  SchedulerInternal(engine_.scheduler()).onComponentDestroyed(c);
  // onDestroy pairs with onCreate: a component whose object was never active gets neither.
  if (c.created_ && (c.hooks_ & kHookDestroy)) c.onDestroy();
  if (batch_ > 0) std::erase(batchPending_, &c);  // an open batch must not reach the freed component
  GameObject& o = *c.owner_;
  // The handle goes before the memory does, so Refs stop resolving to the component.
  HandleTable::instance().remove(c.handle_);
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);
  // A list gathered by one of the hooks since the first mark may still hold this component, so the
  // stamp moves once more.
  markOrderChanged();
}

namespace {
// Pre-order over the hierarchy as it is now.
std::vector<GameObject*> subtreeOf(GameObject& root) {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    out.push_back(o);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  return out;
}

// Refs in a separate list, because a hook may add or destroy components of this object during the
// walk.
std::vector<Ref<Component>> componentsOf(const GameObject& o) {
  std::vector<Ref<Component>> out;
  out.reserve(o.components().size());
  for (const auto& c : o.components()) out.emplace_back(c.get());
  return out;
}
}  // namespace

// Hooks may move a child out of the dying hierarchy (it is rescued and lives
// on) or add to it (refused while it dies), so every step walks the tree as
// it is at that moment, and each object's components from a snapshot.
void World::destroyNow(GameObject& root) {
  CallbackGuard guard(*this);
  Scheduler& scheduler = engine_.scheduler();
  // The whole tree is marked before the first hook runs, so every hook sees all of it as dying.
  // Everything but the root may still be moved out.
  const std::vector<GameObject*> marked = subtreeOf(root);
  for (GameObject* o : marked) {
    o->destroying_ = true;
    o->rescuable_ = o != &root;
  }
  // 1. Deactivate and disable, top-down.
  std::vector<Ref<GameObject>> refs(marked.begin(), marked.end());
  for (auto& r : refs) {
    GameObject* o = r.get();
    if (!o || !o->destroying_) continue;  // rescued by an earlier onDisable
    const bool wasActive = o->activeInHierarchy_;
    o->activeInHierarchy_ = false;
    if (wasActive) SchedulerInternal(scheduler).onObjectDeactivated(*o);
    for (auto& cr : componentsOf(*o))
      if (Component* c = cr.get(); c && c->owner_ == o && o->destroying_) {
        c->destroying_ = true;
        refreshLive(*c);
      }
  }
  // 2. onDestroy, top-down over the children that are still there.
  std::vector<Ref<GameObject>> stack{&root};
  // Children are pushed after their parent's onDestroy has run, so a child moved out by that hook
  // is not reached.
  while (!stack.empty()) {
    GameObject* o = stack.back().get();
    stack.pop_back();
    if (!o || !o->destroying_) continue;
    o->rescuable_ = false;  // its own onDestroy runs: too late to leave
    for (auto& cr : componentsOf(*o))
      if (Component* c = cr.get(); c && c->owner_ == o) {
        SchedulerInternal(scheduler).onComponentDestroyed(*c);
        if (c->created_ && (c->hooks_ & kHookDestroy)) c->onDestroy();
      }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.emplace_back(*it);
  }
  // 3. Free what is under the root now (objects made under it by its hooks
  // included: they never ran).
  const std::vector<GameObject*> doomed = subtreeOf(root);
  for (GameObject* o : doomed)
    for (auto& c : o->components_) c->destroying_ = true;
  if (batch_ > 0)  // an open batch must not reach the components freed below
    std::erase_if(batchPending_, [](const Component* c) { return c->destroying_; });
  detach(root);
  // Reverse pre-order frees children before their parents: C, B, A for a chain A, B, C. Handles
  // are removed before each delete.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->components_) HandleTable::instance().remove(c->handle_);
    HandleTable::instance().remove(o->handle_);
    o->children_.clear();
    delete o;
    --objectCount_;
  }
  markOrderChanged();
}

void World::rescue(GameObject& object) {
  // Only clears the marks and activates nothing. created_ stays set, so a rescued component that
  // becomes live again gets onEnable without a second onCreate.
  for (GameObject* o : subtreeOf(object)) {
    o->destroying_ = false;
    o->rescuable_ = false;
    for (auto& c : o->components_) c->destroying_ = false;
  }
}

void World::unloadSceneObjects() {
  unloading_ = true;
  // Children moved to the roots by an onDestroy belong to the old scene too.
  for (int pass = 0; pass < 4 && !roots_.empty(); ++pass) {
    // Kept roots are not in this list. The limit of four passes ends the loop even if onDestroy
    // hooks go on making new roots.
    std::vector<Ref<GameObject>> doomed(roots_.begin(), roots_.end());
    for (auto& r : doomed)
      if (GameObject* o = r.get(); o && !o->destroying_) destroyNow(*o);
  }
  flushDestroyQueue();
  unloading_ = false;
}

void World::destroyAll() {
  for (int pass = 0; pass < 4 && (!roots_.empty() || !keptRoots_.empty()); ++pass) {
    std::vector<Ref<GameObject>> doomed(roots_.begin(), roots_.end());
    doomed.insert(doomed.end(), keptRoots_.begin(), keptRoots_.end());
    for (auto& r : doomed)
      if (GameObject* o = r.get(); o && !o->destroying_) destroyNow(*o);
    // Pending requests are dropped, since the passes take every root anyway.
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
  }
  delayedDestroys_.clear();
  startQueue_.clear();
}

}  // namespace rh
