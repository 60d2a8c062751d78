/*
 * Reads and runs the connections of widget events, adding the rule that a connection without an
 * argument can take the event's own value. Reading marks such a connection by leaving its argument
 * null; invoking sees the null, looks the operation up again and fills in the value. Other
 * connections pass through unchanged.
 */
#include "platform/ui/ui_event.h"

#include "platform/core/engine.h"

namespace rh::detail {

namespace {

// The JSON type matters here, not the value: 0 is an integer and 0.0 a float. The result is
// dropped after the read.
Json placeholder(ArgKind kind) {
  switch (kind) {
    case ArgKind::Int: return 0;
    case ArgKind::Float: return 0.0;
    case ArgKind::Bool: return false;
    case ArgKind::String: return "";
    default: return Json();
  }
}

// The operation a connection names, without reporting anything: the full
// read reports the problems.
const OpInfo* peekOperation(const Json& j, ReadContext& ctx, bool& unresolved) {
  unresolved = false;
  // "target" is indexed without a contains() test, so the caller must have checked that the key
  // exists.
  if (!j["target"].is_string() || !j.contains("component") || !j["component"].is_string() ||
      !j.contains("operation") || !j["operation"].is_string())
    return nullptr;
  GameObject* target = ctx.resolveObject(j["target"]);
  if (!target) {
    unresolved = true;
    return nullptr;
  }
  Component* c = findComponentByTypeName(*target, j["component"].get<std::string>());
  return c && c->typeInfo() ? c->typeInfo()->findOp(j["operation"].get<std::string>()) : nullptr;
}

}  // namespace

bool readEventConnection(const Json& j, Connection& out, ArgKind valueKind, ReadContext& ctx, std::string& err) {
  if (valueKind != ArgKind::None && j.is_object() && !j.contains("argument") && j.contains("target")) {
    bool unresolved = false;
    const OpInfo* op = peekOperation(j, ctx, unresolved);
    if (unresolved) {
      err = "target '" + j["target"].get<std::string>() + "' does not resolve";
      return false;
    }
    if (op && op->arg == valueKind) {
      // A float event wired to a float operation is read with 0.0 as its argument, so the full
      // read still checks the rest of the connection.
      Json withValue = j;
      withValue["argument"] = placeholder(valueKind);
      if (!Codec<Connection>::read(withValue, out, ctx, err)) return false;
      out.argument = Json();  // takes the event's value when it runs
      return true;
    }
  }
  return Codec<Connection>::read(j, out, ctx, err);
}

void invokeEventConnection(const Connection& c, Engine& engine, ArgKind valueKind, const Json& value) {
  // Automation's value/text/select reach widgets outside the pointer routing:
  // the connection is game code, so it runs as a callback like any other.
  World::CallbackGuard guard(engine.world());
  if (valueKind != ArgKind::None && c.argument.is_null()) {
    const GameObject* target = c.target.get();
    const Component* comp = target ? findComponentByTypeName(*target, c.component) : nullptr;
    const OpInfo* op = comp && comp->typeInfo() ? comp->typeInfo()->findOp(c.operation) : nullptr;
    if (op && op->arg == valueKind) {
      // Filled in on a copy: the stored argument has to stay null, or the first value would be
      // repeated by later events.
      Connection withValue = c;
      withValue.argument = value;
      invokeConnection(withValue, engine);
      return;
    }
  }
  invokeConnection(c, engine);
}

}  // namespace rh::detail
