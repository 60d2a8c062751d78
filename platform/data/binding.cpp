/*
 * Turns JSON into rotations, colours and float groups, checks the arguments of named operations,
 * and describes Transform's fields to a registry. The two Codec readers work out their result in
 * local variables and assign the output just before they return true, so a refused value leaves
 * the target as it was. The Transform bindings wrap such readers in lambdas that put the field
 * name in front of the error, report it to the ReadContext and store the value through a setter.
 */
#include "platform/data/binding.h"

#include <cstdio>

namespace rh {

namespace detail {

// Accepts a list of exactly n numbers or an object keyed by `names`, which must hold n entries. An
// object may leave components out: they keep what the caller put in `out`, so {"y": 2} read over
// 0, 0, 0 gives 0, 2, 0. A failure can leave `out` partly written, so callers pass a local array
// and copy it on success.
bool readFloats(const Json& j, float* out, size_t n, const char* const* names, std::string& err) {
  if (j.is_array()) {
    if (j.size() != n) {
      err = "expected a list of " + std::to_string(n) + " numbers";
      return false;
    }
    for (size_t i = 0; i < n; ++i) {
      double d = 0;
      if (!readNumber(j[i], d, err)) return false;
      out[i] = float(d);
    }
    return true;
  }
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      // k stays n when the key matches no name, since valid indexes end at n - 1.
      size_t k = n;
      for (size_t i = 0; i < n; ++i)
        if (it.key() == names[i]) k = i;
      if (k == n) {
        err = "unknown component '" + it.key() + "'";
        return false;
      }
      double d = 0;
      if (!readNumber(it.value(), d, err)) return false;
      out[k] = float(d);
    }
    return true;
  }
  err = "expected a list of " + std::to_string(n) + " numbers, got " + std::string(j.type_name());
  return false;
}

// Null becomes JSON null, which Codec<Ref<T>>::read takes as no reference.
Json objectPath(const GameObject* o) { return o ? Json(o->path()) : Json(); }

}  // namespace detail

bool Codec<Quat>::read(const Json& j, Quat& v, ReadContext&, std::string& err) {
  static const char* const q[] = {"x", "y", "z", "w"};
  static const char* const e[] = {"x", "y", "z"};
  // w starts at 1 for objects that leave it out: {"y": 1} becomes 0, 1, 0, 1 and normalises to y =
  // w = 0.707, a quarter turn about y.
  float f[4] = {0, 0, 0, 1};
  if (j.is_object() && j.contains("euler")) {
    if (j.size() != 1) {
      err = "an Euler rotation holds only \"euler\"";
      return false;
    }
    if (!detail::readFloats(j["euler"], f, 3, e, err)) return false;
    v = quatFromEuler({f[0], f[1], f[2]});
    return true;
  }
  if (j.is_array() && j.size() == 3) {
    if (!detail::readFloats(j, f, 3, e, err)) return false;
    v = quatFromEuler({f[0], f[1], f[2]});
    return true;
  }
  if (!detail::readFloats(j, f, 4, q, err)) return false;
  // The JSON order is x, y, z, w, but this constructor takes w first.
  const Quat r(f[3], f[0], f[1], f[2]);
  // Normalising divides by the length, so a quaternion near zero has to be refused first. Other
  // lengths are fine: [0, 0, 0, 2] becomes w = 1.
  if (glm::length(r) < 1e-6f) {
    err = "rotation quaternion has zero length";
    return false;
  }
  v = glm::normalize(r);
  return true;
}

bool Codec<Color>::read(const Json& j, Color& v, ReadContext&, std::string& err) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    const bool ok = s.size() == 7 || s.size() == 9;
    // The size test comes first, so s[0] is read only from a string of 7 or 9 characters. The
    // digit test is needed because sscanf's %x would also take blanks and signs.
    if (!ok || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
      err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
      return false;
    }
    std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
    if (s.size() == 9) std::sscanf(s.c_str() + 7, "%2x", &a);
    // "#FF8000" gives 255, 128, 0 and so 1, 0.502, 0, with alpha left at 255, which is 1.
    v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
    err = "expected a colour [r, g, b] or [r, g, b, a]";
    return false;
  }
  // A list of three numbers keeps the alpha of 1 set here.
  float f[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    double d = 0;
    if (!detail::readNumber(j[i], d, err)) return false;
    f[i] = float(d);
  }
  v = {f[0], f[1], f[2], f[3]};
  return true;
}

bool checkOpArgument(const OpInfo& op, const Json& arg, std::string& err) {
  bool ok = false;
  switch (op.arg) {
    case ArgKind::None: ok = arg.is_null(); break;
    case ArgKind::Int:
      ok = arg.is_number_integer();
      if (ok) {
        // An unsigned value is compared as unsigned, because one above the int64_t maximum would
        // turn negative in a signed comparison. For limits 0 to 255, 300 fails the first form and
        // -1 the second.
        const bool inRange = arg.is_number_unsigned() ? arg.get<uint64_t>() <= uint64_t(op.intMax)
                                                      : arg.get<int64_t>() >= op.intMin && arg.get<int64_t>() <= op.intMax;
        if (!inRange) {
          err = "operation '" + op.name + "' takes an int from " + std::to_string(op.intMin) + " to " +
                std::to_string(op.intMax) + ": number out of range";
          return false;
        }
      }
      break;
    case ArgKind::Float: ok = arg.is_number(); break;
    case ArgKind::Bool: ok = arg.is_boolean(); break;
    case ArgKind::String: ok = arg.is_string(); break;
    // Only the kind is checked here; the path is resolved when the operation is called.
    case ArgKind::Object: ok = arg.is_string() || arg.is_null(); break;
  }
  if (!ok)
    err = "operation '" + op.name + "' takes " +
          (op.arg == ArgKind::None ? std::string("no argument") : std::string("a ") + argKindName(op.arg)) +
          ", got " + (arg.is_null() ? std::string("none") : std::string(arg.type_name()));
  return ok;
}

namespace {
// Transform's scene-file fields, read through its setters so the usual checks apply.
struct TransformBinding {
  // Each helper captures a getter and setter pair as member pointers, so one lambda body serves
  // all fields of its kind. The casts need the component to be a Transform.
  static void add(TypeInfo& t) {
    auto vecField = [&](const char* name, Vec3 (Transform::*get)() const, bool (Transform::*set)(const Vec3&)) {
      FieldInfo f;
      f.name = name;
      f.typeName = "vector3";
      f.read = [set, n = std::string(name)](Component& c, const Json& j, ReadContext& ctx) {
        Vec3 v{};
        std::string err;
        if (!Codec<Vec3>::read(j, v, ctx, err)) {
          ctx.error("field '" + n + "': " + err);
          return false;
        }
        // The reader checks numbers as doubles, and one such as 1e300 is finite there but does not
        // fit a float.
        if (!isFinite(v)) {
          ctx.error("field '" + n + "': not finite");
          return false;
        }
        if (!(static_cast<Transform&>(c).*set)(v)) {
          ctx.error("field '" + n + "': refused (see the log)");
          return false;
        }
        return true;
      };
      f.write = [get](const Component& c) { return Codec<Vec3>::write((static_cast<const Transform&>(c).*get)()); };
      t.fields.push_back(std::move(f));
    };
    auto rotField = [&](const char* name, Quat (Transform::*get)() const, bool (Transform::*set)(const Quat&)) {
      FieldInfo f;
      f.name = name;
      f.typeName = "rotation";
      f.read = [set, n = std::string(name)](Component& c, const Json& j, ReadContext& ctx) {
        Quat q{};
        std::string err;
        if (!Codec<Quat>::read(j, q, ctx, err)) {
          ctx.error("field '" + n + "': " + err);
          return false;
        }
        if (!(static_cast<Transform&>(c).*set)(q)) {
          ctx.error("field '" + n + "': refused (see the log)");
          return false;
        }
        return true;
      };
      f.write = [get](const Component& c) { return Codec<Quat>::write((static_cast<const Transform&>(c).*get)()); };
      t.fields.push_back(std::move(f));
    };
    vecField("localPosition", &Transform::localPosition, &Transform::setLocalPosition);
    rotField("localRotation", &Transform::localRotation, &Transform::setLocalRotation);
    vecField("localScale", &Transform::localScale, &Transform::setLocalScale);
    vecField("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles);
    vecField("position", &Transform::position, &Transform::setPosition);
    rotField("rotation", &Transform::rotation, &Transform::setRotation);
    vecField("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles);
  }
};
}  // namespace

void registerCoreTypes(Registry& registry) {
  TypeInfo& t = registry.add("Transform", std::type_index(typeid(Transform)));
  // Fields are appended, so a TypeInfo that already has them must not go through add() again.
  if (t.fields.empty()) TransformBinding::add(t);
}

}  // namespace rh
