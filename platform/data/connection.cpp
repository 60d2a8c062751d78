/*
 * Reads, writes and runs stored calls to named operations. Reading resolves the target and any
 * argument object through the ReadContext and checks component, operation and argument before the
 * Connection is handed over. Running looks the component and operation up again by name, since the
 * Connection keeps references to objects but none to components, and repeats the argument check
 * before the call.
 */
#include "platform/data/connection.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace rh {

namespace {

// Hands a GameObject* operation the object resolved when the connection was read.
class ArgumentContext final : public ReadContext {
 public:
  explicit ArgumentContext(GameObject* object) : object_(object) {}
  // Ignores the JSON path: it was resolved when the connection was read, so a later rename does
  // not change which object the operation receives.
  GameObject* resolveObject(const Json&) override { return object_; }
  void error(std::string) override {}

 private:
  GameObject* object_;
};

// An id the map does not hold stays as it is, so that reference keeps its object.
void remapRef(Ref<GameObject>& r, const RefMap& map) {
  auto it = map.find(r.id());
  if (it != map.end()) r.setId(it->second);
}

}  // namespace

Component* findComponentByTypeName(const GameObject& object, std::string_view typeName) {
  // Components are tried in order, each from its own type up to its bases, so an earlier component
  // of a subclass wins over a later exact match.
  for (const auto& c : object.components())
    for (const TypeInfo* t = c->typeInfo(); t; t = t->base)
      if (t->name == typeName) return c.get();
  return nullptr;
}

bool Codec<Connection>::read(const Json& j, Connection& v, ReadContext& ctx, std::string& err) {
  if (!j.is_object()) {
    err = "expected a connection {\"target\", \"component\", \"operation\", \"argument\"}, got " +
          std::string(j.type_name());
    return false;
  }
  // One pass over the members: scenes hold thousands of connections.
  const Json* values[4] = {};  // target, component, operation, argument
  // The order here fixes the indexes into values; the loop below requires the first three, and the
  // argument may be left out.
  static constexpr const char* kKeys[4] = {"target", "component", "operation", "argument"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    int k = 0;
    while (k < 4 && it.key() != kKeys[k]) ++k;
    if (k == 4) {
      err = "unknown key '" + it.key() + "' in a connection";
      return false;
    }
    values[k] = &it.value();
  }
  for (int k = 0; k < 3; ++k)
    if (!values[k] || !values[k]->is_string() || values[k]->get_ref<const std::string&>().empty()) {
      err = std::string("a connection needs \"") + kKeys[k] + "\" as a non-empty string";
      return false;
    }
  Connection out;
  out.targetPath = values[0]->get<std::string>();
  out.component = values[1]->get<std::string>();
  out.operation = values[2]->get<std::string>();
  if (values[3]) out.argument = *values[3];

  GameObject* target = ctx.resolveObject(*values[0]);
  if (!target) {
    err = "target '" + out.targetPath + "' does not resolve";
    return false;
  }
  Component* c = findComponentByTypeName(*target, out.component);
  if (!c) {
    err = "'" + out.targetPath + "' has no component " + out.component;
    return false;
  }
  // Looked up on the component's actual type, not on the type the connection names, which may be
  // one of its bases.
  const OpInfo* op = c->typeInfo()->findOp(out.operation);
  if (!op) {
    err = "unknown operation '" + out.operation + "' on " + out.component;
    return false;
  }
  if (!checkOpArgument(*op, out.argument, err)) return false;
  // A null argument skips this and leaves argumentObject empty, so the operation is given no
  // object.
  if (op->arg == ArgKind::Object && out.argument.is_string()) {
    GameObject* a = ctx.resolveObject(out.argument);
    if (!a) {
      err = "argument '" + out.argument.get<std::string>() + "' does not resolve";
      return false;
    }
    out.argumentObject = a;
  }
  out.target = target;
  v = std::move(out);
  return true;
}

Json Codec<Connection>::write(const Connection& v) {
  Json j = Json::object();
  GameObject* t = v.target.get();
  // A living target is written with its current path, which follows renames and moves; once it is
  // gone, the path as read is all that is left.
  j["target"] = t ? t->path() : v.targetPath;
  j["component"] = v.component;
  j["operation"] = v.operation;
  if (!v.argument.is_null()) {
    GameObject* a = v.argumentObject.get();
    j["argument"] = a ? Json(a->path()) : v.argument;
  }
  return j;
}

void Codec<Connection>::remap(Connection& v, const RefMap& map) {
  remapRef(v.target, map);
  remapRef(v.argumentObject, map);
}

bool invokeConnection(const Connection& connection, Engine& engine) {
  const std::string what = connection.component + "." + connection.operation + " on '" + connection.targetPath + "'";
  GameObject* target = connection.target.get();
  if (!target || target->isBeingDestroyed()) {
    // A scene going away as a whole takes its objects down one root at a
    // time: a call from one of them to another that went first is no fault.
    if (engine.world().unloadingScene()) return false;
    engine.log().error("Connection " + what + ": the target no longer exists");
    return false;
  }
  Component* c = findComponentByTypeName(*target, connection.component);
  if (!c) {
    engine.log().error("Connection " + what + ": " + target->path() + " has no component " + connection.component);
    return false;
  }
  const OpInfo* op = c->typeInfo()->findOp(connection.operation);
  if (!op) {
    engine.log().error("Connection " + what + ": unknown operation");
    return false;
  }
  std::string err;
  if (!checkOpArgument(*op, connection.argument, err)) {
    engine.log().error("Connection " + what + ": " + err);
    return false;
  }
  ArgumentContext ctx(connection.argumentObject.get());
  op->call(*c, connection.argument, &ctx);
  return true;
}

}  // namespace rh
