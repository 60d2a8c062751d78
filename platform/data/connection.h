#pragma once
// A stored call from a widget (or any component) to a named operation on
// another object: what a button click or a slider change runs. Read from
// scene files as
//   {"target": "Canvas/Panel/CountText", "component": "CountLabel", "operation": "Add", "argument": 1}
// and checked when the scene loads: the target resolves, it has a component
// registered under that name (or a subclass of it), the operation exists and
// the argument fits the operation.
#include <string>
#include <vector>

#include "platform/data/binding.h"

namespace rh {

class Engine;

struct Connection {
  Ref<GameObject> target;
  std::string component;  // registered type name; a component of a subclass also matches
  std::string operation;
  Json argument;  // null when the operation takes none
  // Filled when read: the argument's object for GameObject* operations, and
  // the target path as written, for messages once the target is gone.
  Ref<GameObject> argumentObject;
  std::string targetPath;
};

// Calls the connection's operation. A destroyed target, a missing component
// or operation, or an argument that does not fit logs an error and returns false.
bool invokeConnection(const Connection& connection, Engine& engine);

// The first component of `object` whose type, or one of its bases, is
// registered as `typeName`.
Component* findComponentByTypeName(const GameObject& object, std::string_view typeName);

template <>
struct Codec<Connection> {
  static bool read(const Json& j, Connection& v, ReadContext& ctx, std::string& err);
  static Json write(const Connection& v);
  static void remap(Connection& v, const RefMap& map);
};

}  // namespace rh
