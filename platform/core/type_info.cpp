/*
 * Describes registered classes at run time: their fields, their operations and what they derive
 * from. Each TypeInfo points to its base, and lookups climb that chain from the class itself
 * upwards. The Registry owns the TypeInfo objects and indexes them by name and by C++ type.
 */
#include "platform/core/type_info.h"

#include <stdexcept>

namespace rh {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
  }
  return "none";
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
  // The nearest class is searched first, so a derived field hides a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}

const OpInfo* TypeInfo::findOp(const OpKey& key) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& o : t->ops)
      if (o.key == key) return &o;
  return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
  // Comparing addresses is enough because Registry::add keeps one TypeInfo per C++ type. A type
  // also counts as being itself.
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

const TypeInfo* registeredType(std::type_index type) { return Registry::instance().find(type); }

Registry& Registry::instance() {
  // Built on first use, so registrations made during static initialisation find it ready in
  // whatever order they run.
  static Registry registry;
  return registry;
}

TypeInfo& Registry::add(std::string name, std::type_index type) {
  // Adding a type again returns the existing entry and ignores the new name.
  if (auto it = byType_.find(type); it != byType_.end()) return *it->second;
  if (byName_.count(name))
    throw std::logic_error("type name '" + name + "' is registered for two different types");
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  // The object stays at this address when types_ grows, because only the owning pointers move.
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  byName_[name] = raw;
  byType_[type] = raw;
  return *raw;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

}  // namespace rh
