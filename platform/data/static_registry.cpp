/*
 * Keeps one process-wide list of named get and set callbacks, searched from front to back by exact
 * name.
 */
#include "platform/data/static_registry.h"

#include <algorithm>

namespace rh {

StaticRegistry& StaticRegistry::instance() {
  static StaticRegistry r;
  return r;
}

void StaticRegistry::add(Entry entry) {
  for (Entry& e : entries_)
    if (e.name == entry.name) {
      e = std::move(entry);
      return;
    }
  entries_.push_back(std::move(entry));
}

// The pointer leads into entries_, so use it before the next add, which may replace the entry or
// reallocate the vector.
const StaticRegistry::Entry* StaticRegistry::find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

std::vector<std::string> StaticRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.name);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace rh
