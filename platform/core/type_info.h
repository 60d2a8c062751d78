#pragma once
// Run-time type tables: one per registered component class, filled by that
// class's binding function (platform/data/binding.h). The scene loader, UI
// connections, delayed calls by name, the scene checker and automation all
// read these tables.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/op_key.h"

namespace rh {

using Json = nlohmann::json;
class Component;
class GameObject;

// What a field read needs from its surroundings: object and asset lookup, and
// a place to report errors with the file, object path and field.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // `ref` is a path ("Canvas/Panel/Text"), "#id", or null. Returns nullptr and
  // reports through error() when it does not resolve.
  virtual GameObject* resolveObject(const Json& ref) = 0;
  // Whether an asset of this kind ("clip", "texture", "sprite", "material",
  // "mesh", "font") and id exists.
  virtual bool assetExists(std::string_view kind, std::string_view id) { return true; }
  virtual void error(std::string message) = 0;
  // Extra information for splines and other deferred requests.
  virtual std::string_view currentPath() const { return {}; }
};


enum class ArgKind { None, Int, Float, Bool, String, Object };
const char* argKindName(ArgKind kind);

struct FieldInfo {
  std::string name;
  std::string typeName;  // for messages and the scene checker
  std::function<bool(Component&, const Json&, ReadContext&)> read;
  std::function<Json(const Component&)> write;
  std::function<void(Component&, const RefMap&)> remap;  // empty when the field holds no reference
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  OpKey key;  // the bound member function
  // Range of an ArgKind::Int argument (the bound parameter's type).
  int64_t intMin = std::numeric_limits<int64_t>::min();
  int64_t intMax = std::numeric_limits<int64_t>::max();
  // Called with a null Json for ArgKind::None; the argument is already checked.
  std::function<void(Component&, const Json&, ReadContext*)> call;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::type_index type = typeid(void);
  uint32_t hooks = 0;  // hook bits the class overrides (hookMaskOf)
  std::function<std::unique_ptr<Component>()> create;                  // empty for abstract types
  std::function<std::unique_ptr<Component>(const Component&)> clone;   // empty when not copyable
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // Whole-component check after every field is read (a junction needs its
  // branch): empty when fine, else "Field: what is wrong".
  std::function<std::string(const Component&)> check;

  const FieldInfo* findField(std::string_view n) const;  // searches bases too
  const OpInfo* findOp(std::string_view n) const;
  const OpInfo* findOp(const OpKey& key) const;  // searches bases too
  bool isA(const TypeInfo& other) const;
};

class Registry {
 public:
  static Registry& instance();
  // The same type again returns its table; a name already taken by another
  // type throws std::logic_error (two behaviours under one name is a start-up
  // error, never a silent swap).
  TypeInfo& add(std::string name, std::type_index type);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  std::vector<const TypeInfo*> all() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace rh
