/*
 * Finds scenes in the build list and swaps the running scene for another. loadScene and
 * loadSceneAsync just fill the single pending slot; processRequests later empties it and hands the
 * entry to loadNow, which prepares the new scene before it unloads the old one. Async callers
 * share an AsyncLoad with the pending request and read the outcome from it.
 */
#include "platform/core/scene_manager.h"

#include <charconv>

#include "platform/core/engine.h"
#include "platform/core/world_internal.h"

namespace rh {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

const SceneEntry* SceneManager::entry(int index) const {
  for (const auto& e : build_)
    if (e.index == index) return &e;
  return nullptr;
}

const SceneEntry* SceneManager::entry(std::string_view name) const {
  for (const auto& e : build_)
    if (e.name == name) return &e;
  return nullptr;
}

const SceneEntry* SceneManager::entryFor(std::string_view s) const {
  int index = 0;
  // The whole text must be a number to count as an index: "3" looks up index 3, while "3b" stops
  // at the b and is looked up by name.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
  if (ec == std::errc() && ptr == s.data() + s.size()) return entry(index);
  return entry(s);
}

bool SceneManager::request(const SceneEntry* e, std::string_view what, std::shared_ptr<AsyncLoad> async) {
  if (!e) {
    engine_.log().error("Scene '" + std::string(what) + "' is not in the build list");
    if (async) {
      async->isDone = true;
      async->failed = true;
      async->error = "unknown scene " + std::string(what);
    }
    return false;
  }
  // There is one slot, so a newer request wins. The older async operation is ended as failed, or
  // its caller would wait on it forever.
  if (pending_ && pending_->async) {
    pending_->async->failed = true;
    pending_->async->isDone = true;
    pending_->async->error = "replaced by a later load";
  }
  pending_ = Request{*e, std::move(async), engine_.clock().frameCount()};
  return true;
}

bool SceneManager::loadScene(int index) { return request(entry(index), std::to_string(index), nullptr); }
bool SceneManager::loadScene(std::string_view name) { return request(entry(name), name, nullptr); }

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int index) {
  auto op = std::make_shared<AsyncLoad>();
  request(entry(index), std::to_string(index), op);
  return op;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncLoad>();
  request(entry(name), name, op);
  return op;
}

void SceneManager::processRequests() {
  if (!pending_) return;
  if (pending_->async && pending_->requestFrame >= engine_.clock().frameCount()) {
    // An async load always lets at least one more frame run first.
    pending_->async->progress = 0.9f;
    return;
  }
  // Emptying the slot before loading keeps a request made while the new scene is being set up; it
  // stays pending for a later call.
  Request r = std::move(*pending_);
  pending_.reset();
  std::string error;
  const bool ok = loadNow(r.entry, &error);
  if (r.async) {
    r.async->isDone = true;
    r.async->progress = ok ? 1.0f : r.async->progress;
    r.async->failed = !ok;
    r.async->error = error;
  }
}

bool SceneManager::loadNow(const SceneEntry& e, std::string* errorOut) {
  std::string error;
  std::unique_ptr<PreparedScene> prepared;
  if (!prepare_) error = "no scene loader is installed";
  else prepared = prepare_(e, error);
  // Nothing has been unloaded yet, so a failed prepare leaves the current scene running.
  if (!prepared) {
    engine_.log().error("Scene '" + e.name + "' (" + e.file + ") failed to load: " + error);
    if (errorOut) *errorOut = error;
    return false;
  }
  engine_.notifySceneUnloading();
  WorldInternal world(engine_.world());
  world.unloadSceneObjects();
  world.setSceneSerial(world.sceneSerial() + 1);
  ++loadCount_;
  engine_.clock().markLevelLoad();
  // The active scene changes before instantiate, so code that runs while objects are created
  // already sees the new index and name.
  activeIndex_ = e.index;
  activeName_ = e.name;
  world.beginBatch();
  const bool ok = prepared->instantiate(engine_, error);
  world.endBatch();
  // The old scene is gone by now: a failure here still leaves the new entry active and still sends
  // the loaded notification.
  if (!ok) {
    engine_.log().error("Scene '" + e.name + "' (" + e.file + ") failed to load: " + error);
    if (errorOut) *errorOut = error;
  }
  engine_.notifySceneLoaded();
  return ok;
}

void SceneManager::reset() {
  pending_.reset();
  activeIndex_ = -1;
  activeName_.clear();
}

}  // namespace rh
