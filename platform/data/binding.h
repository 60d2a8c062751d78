/*
 * Connects C++ members and member functions to named JSON fields and operations. registerType
 * obtains a TypeInfo and runs the class's bind, whose Binder calls append entries made of lambdas
 * that cast the Component to T. Those lambdas pass values to Codec<M>, chosen at compile time from
 * the member's type; list, array and record codecs call the codecs of their parts. An error is a
 * string that gains an index or a key on its way up, until Binder adds the field name and hands it
 * to the ReadContext. Codecs with a remap also let a field replace the object ids it stores.
 */
#pragma once
// Binding tables: one static `bind` function per component class lists its
// fields and named operations; registerType<T> turns that into the class's
// TypeInfo. Values are converted by Codec<T>, which covers scalars, strings,
// vectors, quaternions (or Euler angles), colours, enums (EnumTraits), records
// (structs with their own `bind(RecordBinder<R>&)`), arrays and vectors of all
// of these, object / transform / component references and asset ids.
//
//   struct Mover : Behaviour {
//     float Speed = 0;
//     Ref<GameObject> Brake;
//     void Honk();
//     static void bind(Binder<Mover>& b) {
//       b.field("Speed", &Mover::Speed).field("Brake", &Mover::Brake);
//       b.op("Honk", &Mover::Honk);
//     }
//   };
//   registerType<Mover>("Mover");
#include <nlohmann/json.hpp>

#include <array>
#include <concepts>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/type_info.h"

namespace rh {

// ---- asset ids ----

template <class Tag>
struct AssetRef {
  std::string id;  // empty = none
  static constexpr const char* kind = Tag::kind;
  bool empty() const { return id.empty(); }
  friend bool operator==(const AssetRef&, const AssetRef&) = default;
};
// The separate tags make ClipId and TextureId different types although both hold just a string, so
// one cannot be assigned to the other. `kind` is the word given to ReadContext::assetExists and
// shown in errors, so its spelling has to agree with the catalogue's kinds.
struct ClipTag { static constexpr const char* kind = "clip"; };
struct TextureTag { static constexpr const char* kind = "texture"; };
struct SpriteTag { static constexpr const char* kind = "sprite"; };
struct MaterialTag { static constexpr const char* kind = "material"; };
struct MeshTag { static constexpr const char* kind = "mesh"; };
struct FontTag { static constexpr const char* kind = "font"; };
using ClipId = AssetRef<ClipTag>;
using TextureId = AssetRef<TextureTag>;
using SpriteId = AssetRef<SpriteTag>;
using MaterialId = AssetRef<MaterialTag>;
using MeshId = AssetRef<MeshTag>;
using FontId = AssetRef<FontTag>;

// Names of an enum's values, for scene files:
//   template <> struct EnumTraits<Mode> {
//     static constexpr std::pair<const char*, Mode> names[] = {{"Off", Mode::Off}, {"On", Mode::On}};
//   };
template <class E>
struct EnumTraits;

// An enum without EnumTraits names matches no codec, so binding a member of that type fails to
// compile.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::names; };

template <class R>
class RecordBinder;

// Components and records both call their function bind; the parameter type tells them apart, since
// a component's takes Binder<T>& and does not meet this concept.
template <class R>
concept Record = requires(RecordBinder<R>& b) { R::bind(b); };

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// ---- codecs ----

template <class T, class Enable = void>
struct Codec;  // read(json, value, ctx, err) -> bool; write(value) -> json; remap(value, map)

namespace detail {
// Integers are accepted too, so 3 reads as 3.0. Json built in code can hold infinity or NaN, which
// the finite test refuses; `out` may have been overwritten by then, so callers use it only after
// true.
inline bool readNumber(const Json& j, double& out, std::string& err) {
  if (!j.is_number()) {
    err = "expected a number, got " + std::string(j.type_name());
    return false;
  }
  out = j.get<double>();
  if (!std::isfinite(out)) {
    err = "number is not finite";
    return false;
  }
  return true;
}
bool readFloats(const Json& j, float* out, size_t n, const char* const* names, std::string& err);
Json objectPath(const GameObject* o);
}  // namespace detail

// Strict on purpose of type: 0, 1 and "true" are refused, as no conversion is tried.
template <>
struct Codec<bool> {
  static bool read(const Json& j, bool& v, ReadContext&, std::string& err) {
    if (!j.is_boolean()) {
      err = "expected true or false, got " + std::string(j.type_name());
      return false;
    }
    v = j.get<bool>();
    return true;
  }
  static Json write(const bool& v) { return v; }
};

// Takes JSON integers only, so 2.0 is refused as a fraction. The range is tested before the cast,
// which would otherwise drop high bits: for int8_t, 200 fails against 127 and -200 against -128.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool read(const Json& j, T& v, ReadContext&, std::string& err) {
    if (!j.is_number_integer()) {
      err = "expected an integer, got " + (j.is_number() ? std::string("a fraction") : std::string(j.type_name()));
      return false;
    }
    if (j.is_number_unsigned()) {
      const auto u = j.get<uint64_t>();
      if (u > uint64_t(std::numeric_limits<T>::max())) {
        err = "integer out of range";
        return false;
      }
      v = T(u);
      return true;
    }
    const auto s = j.get<int64_t>();
    // For an unsigned T the minimum is 0, so this first test refuses negative numbers. The second
    // compares as unsigned only once s is known to be positive, since a negative s would become a
    // huge value.
    if (s < int64_t(std::numeric_limits<T>::min()) ||
        (s > 0 && uint64_t(s) > uint64_t(std::numeric_limits<T>::max()))) {
      err = "integer out of range";
      return false;
    }
    v = T(s);
    return true;
  }
  static Json write(const T& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool read(const Json& j, T& v, ReadContext&, std::string& err) {
    double d = 0;
    if (!detail::readNumber(j, d, err)) return false;
    v = T(d);
    return true;
  }
  static Json write(const T& v) { return v; }
};

template <>
struct Codec<std::string> {
  static bool read(const Json& j, std::string& v, ReadContext&, std::string& err) {
    if (!j.is_string()) {
      err = "expected a string, got " + std::string(j.type_name());
      return false;
    }
    v = j.get<std::string>();
    return true;
  }
  static Json write(const std::string& v) { return v; }
};

// Stores the JSON as it is, with no check of its shape, so the class that owns the member has to
// test what it reads from it. There is no remap, so object references written inside it are not
// changed.
template <>
struct Codec<Json> {
  static bool read(const Json& j, Json& v, ReadContext&, std::string&) {
    v = j;
    return true;
  }
  static Json write(const Json& v) { return v; }
};

template <>
struct Codec<Vec2> {
  static bool read(const Json& j, Vec2& v, ReadContext&, std::string& err) {
    static const char* const names[] = {"x", "y"};
    // Components left out of an object come out as these zeros, not as the member's previous
    // values.
    float f[2] = {0, 0};
    if (!detail::readFloats(j, f, 2, names, err)) return false;
    v = {f[0], f[1]};
    return true;
  }
  static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vec3> {
  static bool read(const Json& j, Vec3& v, ReadContext&, std::string& err) {
    static const char* const names[] = {"x", "y", "z"};
    float f[3] = {0, 0, 0};
    if (!detail::readFloats(j, f, 3, names, err)) return false;
    v = {f[0], f[1], f[2]};
    return true;
  }
  static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

// [x, y, z, w] as a quaternion, [x, y, z] or {"euler": [x, y, z]} as Euler degrees.
template <>
struct Codec<Quat> {
  static bool read(const Json& j, Quat& v, ReadContext& ctx, std::string& err);
  static Json write(const Quat& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
  static bool read(const Json& j, Color& v, ReadContext& ctx, std::string& err);
  static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// Matching is exact, including upper and lower case. When two names stand for one value both can
// be read, and write uses the one listed first.
template <NamedEnum E>
struct Codec<E> {
  static bool read(const Json& j, E& v, ReadContext&, std::string& err) {
    if (!j.is_string()) {
      err = "expected the name of a value, got " + std::string(j.type_name());
      return false;
    }
    const std::string s = j.get<std::string>();
    for (const auto& [name, value] : EnumTraits<E>::names)
      if (s == name) {
        v = value;
        return true;
      }
    err = "unknown value '" + s + "'; expected one of";
    for (const auto& [name, value] : EnumTraits<E>::names) err += std::string(" ") + name;
    return false;
  }
  static Json write(const E& v) {
    for (const auto& [name, value] : EnumTraits<E>::names)
      if (value == v) return name;
    return Json(int(v));
  }
};

// Null and an empty id both mean no asset and skip the existence check; write gives null for them.
// Any other id must be known under this tag's kind, so an unknown clip "horn" fails with "missing
// clip 'horn'".
template <class Tag>
struct Codec<AssetRef<Tag>> {
  static bool read(const Json& j, AssetRef<Tag>& v, ReadContext& ctx, std::string& err) {
    if (j.is_null()) {
      v.id.clear();
      return true;
    }
    if (!j.is_string()) {
      err = std::string("expected a ") + Tag::kind + " id, got " + j.type_name();
      return false;
    }
    const std::string id = j.get<std::string>();
    if (!id.empty() && !ctx.assetExists(Tag::kind, id)) {
      err = std::string("missing ") + Tag::kind + " '" + id + "'";
      return false;
    }
    v.id = id;
    return true;
  }
  static Json write(const AssetRef<Tag>& v) { return v.id.empty() ? Json() : Json(v.id); }
};

// A reference is written as the path of a game object whatever T is. Reading resolves that object
// first and then takes from it the object itself, its transform or its component of type T, so the
// object must already be resolvable through the context.
template <class T>
struct Codec<Ref<T>> {
  static bool read(const Json& j, Ref<T>& v, ReadContext& ctx, std::string& err) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    if (!j.is_string()) {
      err = "expected an object path or \"#id\", got " + std::string(j.type_name());
      return false;
    }
    GameObject* o = ctx.resolveObject(j);
    if (!o) {
      err = "reference '" + j.get<std::string>() + "' does not resolve";
      return false;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      v = o;
    } else if constexpr (std::is_same_v<T, Transform>) {
      v = &o->transform();
    } else {
      // Type T decides which component is meant, as the path names only the object.
      T* c = o->getComponent<T>();
      if (!c) {
        err = j.get<std::string>();
        err.insert(0, 1, '\'');
        err += "' has no component of the field's type";
        return false;
      }
      v = c;
    }
    return true;
  }
  // Components are written as their owner's path, which read turns back into a component by type.
  // A reference with no live target is written as null.
  static Json write(const Ref<T>& v) {
    T* p = v.get();
    if (!p) return Json();
    if constexpr (std::is_same_v<T, GameObject>) return detail::objectPath(p);
    else return detail::objectPath(&p->gameObject());
  }
  // An id that is not in the map is left alone, so the reference keeps its present target.
  static void remap(Ref<T>& v, const RefMap& map) {
    auto it = map.find(v.id());
    if (it != map.end()) v.setId(it->second);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static bool read(const Json& j, std::vector<T>& v, ReadContext& ctx, std::string& err) {
    if (!j.is_array()) {
      err = "expected a list, got " + std::string(j.type_name());
      return false;
    }
    // Elements are read into a new list that replaces v only when all have succeeded, so a bad
    // element leaves the old list whole. The index goes in front of the element's error: a string
    // as third number gives "[2]: expected a number, got string".
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string e;
      if (!Codec<T>::read(j[i], out[i], ctx, e)) {
        err = "[" + std::to_string(i) + "]: " + e;
        return false;
      }
    }
    v = std::move(out);
    return true;
  }
  static Json write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Codec<T>::write(e));
    return a;
  }
  // Exists only when the element type can be remapped. Binder and RecordBinder test for this
  // function, so a list of references gets remapped and a list of floats does not, at any depth of
  // nesting.
  static void remap(std::vector<T>& v, const RefMap& map)
    requires requires(T& e, const RefMap& m) { Codec<T>::remap(e, m); }
  {
    for (auto& e : v) Codec<T>::remap(e, map);
  }
};

// The length must be exactly N: neither padding nor cutting is done. As with vectors, v changes
// only after the last element has been read.
template <class T, size_t N>
struct Codec<std::array<T, N>> {
  static bool read(const Json& j, std::array<T, N>& v, ReadContext& ctx, std::string& err) {
    if (!j.is_array() || j.size() != N) {
      err = "expected a list of " + std::to_string(N) + " values";
      return false;
    }
    std::array<T, N> out{};
    for (size_t i = 0; i < N; ++i) {
      std::string e;
      if (!Codec<T>::read(j[i], out[i], ctx, e)) {
        err = "[" + std::to_string(i) + "]: " + e;
        return false;
      }
    }
    v = std::move(out);
    return true;
  }
  static Json write(const std::array<T, N>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Codec<T>::write(e));
    return a;
  }
  static void remap(std::array<T, N>& v, const RefMap& map)
    requires requires(T& e, const RefMap& m) { Codec<T>::remap(e, m); }
  {
    for (auto& e : v) Codec<T>::remap(e, map);
  }
};

// ---- records ----

template <class R>
class RecordBinder {
 public:
  // One member of a record, with its type hidden behind functions so that members of different
  // types fit in one list. `remap` stays empty for a member whose codec has none, so test it
  // before calling.
  struct Entry {
    std::string name;
    std::function<bool(R&, const Json&, ReadContext&, std::string&)> read;
    std::function<Json(const R&)> write;
    std::function<void(R&, const RefMap&)> remap;
  };
  template <class M>
  RecordBinder& field(std::string name, M R::*member);
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// Runs R::bind on the first call and keeps the table for the rest of the program, so bind should
// depend on nothing that changes later. Building it only stores lambdas and calls no codec.
template <class R>
const RecordBinder<R>& recordTable() {
  static const RecordBinder<R> table = [] {
    RecordBinder<R> b;
    R::bind(b);
    return b;
  }();
  return table;
}

// Walks the keys of the JSON object, not the record's entries, so a member whose key is absent
// keeps its value and defaults set in the struct survive. Unknown keys are errors, which catches
// misspelt names.
template <Record R>
struct Codec<R> {
  static bool read(const Json& j, R& v, ReadContext& ctx, std::string& err) {
    if (!j.is_object()) {
      err = "expected an object, got " + std::string(j.type_name());
      return false;
    }
    const auto& table = recordTable<R>();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const typename RecordBinder<R>::Entry* entry = nullptr;
      // The search does not stop at a match, so of two entries with one name the later is used;
      // write also ends with the later one's value.
      for (const auto& e : table.entries())
        if (e.name == it.key()) entry = &e;
      if (!entry) {
        err = "unknown field '" + it.key() + "'";
        return false;
      }
      std::string e;
      if (!entry->read(v, it.value(), ctx, e)) {
        // The key goes in front of the inner error, so nested data yields a trail such as "Wheels:
        // [1]: Radius: expected a number, got string".
        err = it.key() + ": " + e;
        return false;
      }
    }
    return true;
  }
  static Json write(const R& v) {
    Json o = Json::object();
    for (const auto& e : recordTable<R>().entries()) o[e.name] = e.write(v);
    return o;
  }
  // Declared for every record, with or without references in it, so the test for an empty function
  // is what lets plain members through.
  static void remap(R& v, const RefMap& map) {
    for (const auto& e : recordTable<R>().entries())
      if (e.remap) e.remap(v, map);
  }
};

// The lambdas capture only the member pointer and receive the record on each call, so one table
// serves all objects of type R.
template <class R>
template <class M>
RecordBinder<R>& RecordBinder<R>::field(std::string name, M R::*member) {
  Entry e;
  e.name = std::move(name);
  e.read = [member](R& r, const Json& j, ReadContext& ctx, std::string& err) {
    return Codec<M>::read(j, r.*member, ctx, err);
  };
  e.write = [member](const R& r) { return Codec<M>::write(r.*member); };
  // Checked at compile time: members such as floats and strings have no Codec remap, and calling
  // it for them would not compile.
  if constexpr (requires(M& m, const RefMap& map) { Codec<M>::remap(m, map); })
    e.remap = [member](R& r, const RefMap& map) { Codec<M>::remap(r.*member, map); };
  entries_.push_back(std::move(e));
  return *this;
}

// ---- component binder ----

template <class M>
std::string fieldTypeName() {
  // The order matters: bool is itself an integral type and must be tested before it. Asset ids
  // return their tag's kind, such as "clip"; lists, arrays and records end up as "value".
  if constexpr (std::is_same_v<M, bool>) return "bool";
  else if constexpr (std::is_integral_v<M>) return "int";
  else if constexpr (std::is_same_v<M, float>) return "float";
  else if constexpr (std::is_same_v<M, double>) return "double";
  else if constexpr (std::is_same_v<M, std::string>) return "string";
  else if constexpr (std::is_same_v<M, Vec2>) return "vector2";
  else if constexpr (std::is_same_v<M, Vec3>) return "vector3";
  else if constexpr (std::is_same_v<M, Quat>) return "rotation";
  else if constexpr (std::is_same_v<M, Color>) return "colour";
  else if constexpr (std::is_enum_v<M>) return "enum";
  else if constexpr (IsRef<M>::value) return "reference";
  else if constexpr (requires { M::kind; }) return std::string(M::kind);
  else return "value";
}

template <class T>
class Binder {
 public:
  explicit Binder(TypeInfo& info) : info_(info) {}

  template <class M>
  Binder& field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = fieldTypeName<M>();
    // A copy for the lambda, because f is moved into the TypeInfo below.
    const std::string fieldName = f.name;
    f.read = [member, fieldName](Component& c, const Json& j, ReadContext& ctx) {
      std::string err;
      if (Codec<M>::read(j, static_cast<T&>(c).*member, ctx, err)) return true;
      ctx.error("field '" + fieldName + "': " + err);
      return false;
    };
    f.write = [member](const Component& c) { return Codec<M>::write(static_cast<const T&>(c).*member); };
    // Leaves f.remap unset when the member's codec has no remap, so code that walks the fields has
    // to test it.
    if constexpr (requires(M& m, const RefMap& map) { Codec<M>::remap(m, map); })
      f.remap = [member](Component& c, const RefMap& map) { Codec<M>::remap(static_cast<T&>(c).*member, map); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // As field(), with a check of the converted value (a size that must be
  // positive): `check` returns an empty string to accept the value, else why
  // it is refused. A refused value leaves the member unchanged and is
  // reported as the field's error.
  template <class M, class Check>
    requires std::is_invocable_r_v<std::string, Check, const M&>
  Binder& field(std::string name, M T::*member, Check check) {
    // The plain overload makes the whole entry, and only its reader is replaced, so write and
    // remap stay the same. The reference to the last field is valid until another field is added.
    field(std::move(name), member);
    FieldInfo& f = info_.fields.back();
    f.read = [member, check, fieldName = f.name](Component& c, const Json& j, ReadContext& ctx) {
      // Reading starts from a copy of the member, so a record that names only some keys is checked
      // together with its other current values. M must therefore be copyable.
      M value = static_cast<T&>(c).*member;
      std::string err;
      // `check` runs only after a successful read and never sees a half-read value. If it refuses
      // -1 for a member holding 2, the member stays 2 and the returned text becomes the error.
      if (!Codec<M>::read(j, value, ctx, err) || !(err = check(std::as_const(value))).empty()) {
        ctx.error("field '" + fieldName + "': " + err);
        return false;
      }
      static_cast<T&>(c).*member = std::move(value);
      return true;
    };
    return *this;
  }

  // A check of the whole component once a scene has set its fields; `fn`
  // returns "" when fine, else "Field: what is wrong". Scene loads fail on it.
  Binder& check(std::string (*fn)(const T&)) {
    // There is one slot per type, so a second call replaces the first function.
    info_.check = [fn](const Component& c) { return fn(static_cast<const T&>(c)); };
    return *this;
  }

  // A named operation: a member function taking nothing or one int, float,
  // bool, string or GameObject* argument (its result is ignored).
  template <class Fn>
  Binder& op(std::string name, Fn fn) {
    OpInfo o;
    o.name = std::move(name);
    if constexpr (std::is_member_function_pointer_v<Fn>) o.key = opKeyOf(fn);
    bindOp(o, fn);
    info_.ops.push_back(std::move(o));
    return *this;
  }

 private:
  // C is deduced apart from T, so a function inherited from a base class can be bound as well. The
  // four overloads sort functions by constness and by whether they take an argument.
  template <class R, class C>
  static void bindOp(OpInfo& o, R (C::*fn)()) {
    bindNoArg(o, [fn](T& t) { (t.*fn)(); });
  }
  template <class R, class C>
  static void bindOp(OpInfo& o, R (C::*fn)() const) {
    bindNoArg(o, [fn](T& t) { (t.*fn)(); });
  }
  template <class R, class C, class A>
  static void bindOp(OpInfo& o, R (C::*fn)(A)) {
    // References and const are stripped, so a parameter of type const std::string& is handled as
    // std::string and the converted value is passed on.
    bindArg<std::remove_cvref_t<A>>(o, [fn](T& t, std::remove_cvref_t<A> a) { (t.*fn)(a); });
  }
  template <class R, class C, class A>
  static void bindOp(OpInfo& o, R (C::*fn)(A) const) {
    bindArg<std::remove_cvref_t<A>>(o, [fn](T& t, std::remove_cvref_t<A> a) { (t.*fn)(a); });
  }
  template <class F>
  static void bindNoArg(OpInfo& o, F call) {
    o.arg = ArgKind::None;
    o.call = [call](Component& c, const Json&, ReadContext*) { call(static_cast<T&>(c)); };
  }
  // Picks the argument kind at compile time and builds the matching call. The calls convert
  // without testing kind or range, so checkOpArgument has to accept the value first: 300 sent to a
  // uint8_t operation would arrive as 44.
  template <class Arg, class F>
  static void bindArg(OpInfo& o, F call) {
    // Has to come before the integral branch, which would also match bool and record it as an int.
    if constexpr (std::is_same_v<Arg, bool>) {
      o.arg = ArgKind::Bool;
      o.call = [call](Component& c, const Json& j, ReadContext*) { call(static_cast<T&>(c), j.get<bool>()); };
    } else if constexpr (std::is_integral_v<Arg>) {
      o.arg = ArgKind::Int;
      o.intMin = int64_t(std::numeric_limits<Arg>::min());
      // The limits are stored as int64_t, so for uint64_t the upper one is cut to the int64_t
      // maximum; a uint8_t gets 0 to 255.
      o.intMax = std::numeric_limits<Arg>::max() > uint64_t(std::numeric_limits<int64_t>::max())
                     ? std::numeric_limits<int64_t>::max()
                     : int64_t(std::numeric_limits<Arg>::max());
      o.call = [call](Component& c, const Json& j, ReadContext*) { call(static_cast<T&>(c), Arg(j.get<int64_t>())); };
    } else if constexpr (std::is_floating_point_v<Arg>) {
      o.arg = ArgKind::Float;
      o.call = [call](Component& c, const Json& j, ReadContext*) { call(static_cast<T&>(c), Arg(j.get<double>())); };
    } else if constexpr (std::is_same_v<Arg, std::string>) {
      o.arg = ArgKind::String;
      o.call = [call](Component& c, const Json& j, ReadContext*) { call(static_cast<T&>(c), j.get<std::string>()); };
    } else if constexpr (std::is_same_v<Arg, std::string_view>) {
      o.arg = ArgKind::String;
      o.call = [call](Component& c, const Json& j, ReadContext*) {
        // The view points into this local string, which lives only until the call returns, so the
        // operation must copy any text it wants to keep.
        const std::string s = j.get<std::string>();
        call(static_cast<T&>(c), std::string_view(s));
      };
    } else if constexpr (std::is_same_v<Arg, GameObject*>) {
      o.arg = ArgKind::Object;
      o.call = [call](Component& c, const Json& j, ReadContext* ctx) {
        // The operation receives a null pointer when there is no context, when the argument is
        // null or when the path does not resolve, so it has to cope with null.
        GameObject* target = ctx && !j.is_null() ? ctx->resolveObject(j) : nullptr;
        call(static_cast<T&>(c), target);
      };
    } else {
      // The condition depends on Arg, so it fails only when this branch is really compiled for an
      // unsupported type, such as an enum.
      static_assert(sizeof(Arg) == 0, "operation argument must be int, float, bool, string or GameObject*");
    }
  }

  TypeInfo& info_;
};

// Checks an operation's argument against its kind; the message names both.
bool checkOpArgument(const OpInfo& op, const Json& arg, std::string& err);

// Fills in what T allows. Abstract types, or those without a default constructor, get no `create`
// here, and those that cannot be copied get no `clone`, so users of a TypeInfo must test both. The
// clone function casts to T and copies that much, so it must be given a component whose type is T.
template <class T>
TypeInfo& registerType(std::string name, Registry& registry = Registry::instance()) {
  static_assert(std::is_base_of_v<Component, T>);
  TypeInfo& info = registry.add(std::move(name), std::type_index(typeid(T)));
  info.hooks = hookMaskOf<T>();
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>)
    info.clone = [](const Component& c) { return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c))); };
  // A bind inherited from a base takes Binder<Base>& and does not match, so a subclass without its
  // own bind adds nothing here and relies on info.base for the shared fields.
  if constexpr (requires(Binder<T>& b) { T::bind(b); }) {
    // Binder appends, so clearing first keeps a second registration of the type from doubling its
    // entries.
    info.fields.clear();
    info.ops.clear();
    Binder<T> b(info);
    T::bind(b);
  }
  return info;
}

// A base class registered before its subclasses shares its fields and ops.
template <class T, class Base>
TypeInfo& registerType(std::string name, Registry& registry = Registry::instance()) {
  TypeInfo& info = registerType<T>(std::move(name), registry);
  // The lookup happens once, at this point, and in the same registry; registering Base afterwards
  // does not update this entry.
  info.base = registry.find(std::type_index(typeid(Base)));
  return info;
}

// The type name written once, in the class: `static constexpr const char* kTypeName`.
template <class T>
concept NamedType = requires { { T::kTypeName } -> std::convertible_to<const char*>; };

// Only the name's source differs: the work is done by the overload that takes a string, so both
// forms fill the TypeInfo alike.
template <NamedType T>
TypeInfo& registerType(Registry& registry = Registry::instance()) {
  return registerType<T>(std::string(T::kTypeName), registry);
}

template <NamedType T, class Base>
TypeInfo& registerType(Registry& registry = Registry::instance()) {
  return registerType<T, Base>(std::string(T::kTypeName), registry);
}

// The engine's own types (Transform).
void registerCoreTypes(Registry& registry = Registry::instance());

}  // namespace rh
