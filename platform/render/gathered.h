#pragma once
// Every component of one type in a world, in scene order, gathered again only
// when the world's objects or order changed. For the few-of-a-kind components
// (cameras, render settings) that the frame asks for several times while the
// world holds thousands of objects. One cache per type and run; entries may
// have gone or stopped running since, so callers still check each one.
#include <cstdint>
#include <vector>

#include "platform/core/world.h"

namespace rh {

template <class T>
const std::vector<Ref<T>>& gatheredInOrder(const World& world) {
  struct Gathered {
    const World* world = nullptr;
    uint64_t stamp = 0;
    std::vector<Ref<T>> items;
  };
  static Gathered gathered;
  if (gathered.world != &world || gathered.stamp != world.orderStamp()) {
    gathered.world = &world;
    gathered.stamp = world.orderStamp();
    gathered.items.clear();
    world.forEachObject([&](GameObject& o) {
      for (T* c : o.getComponents<T>()) gathered.items.emplace_back(c);
    });
  }
  return gathered.items;
}

}  // namespace rh
