#pragma once
// The animator of a figure or a door: named parameters (bool, int, float,
// trigger) that game code sets every frame and the desktop backend reads to
// pick a pose. Parameters are declared in the scene ("parameters"); setting an
// undeclared one is a warning, as is a type mismatch.
//
// Setting must be cheap (thousands a frame for the passenger figures): a name
// written as a literal is hashed at compile time, and an animator holds only a
// handful of parameters packed together, so a set is a short scan comparing
// 64-bit hashes. Two names of one animator with the same hash are refused
// when declared, so a hash match is a name match.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/per_instance.h"
#include "platform/data/binding.h"

namespace rh {

enum class AnimatorParamType { Bool, Int, Float, Trigger };

template <>
struct EnumTraits<AnimatorParamType> {
  static constexpr std::pair<const char*, AnimatorParamType> names[] = {{"Bool", AnimatorParamType::Bool},
                                                                        {"Int", AnimatorParamType::Int},
                                                                        {"Float", AnimatorParamType::Float},
                                                                        {"Trigger", AnimatorParamType::Trigger}};
};

constexpr uint64_t animatorParamHash(std::string_view s) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : s) h = (h ^ uint8_t(c)) * 1099511628211ull;
  return h | 1;  // never 0, which marks "not hashed yet"
}

// A parameter name with its hash. From a string literal the hash is computed
// at compile time: anim.setBool("DoorOpen", true).
class AnimatorParam {
 public:
  template <size_t N>
  consteval AnimatorParam(const char (&name)[N]) : name_(name, N - 1), hash_(animatorParamHash(name_)) {}
  constexpr AnimatorParam(std::string_view name) : name_(name), hash_(animatorParamHash(name)) {}
  AnimatorParam(const std::string& name) : AnimatorParam(std::string_view(name)) {}
  constexpr std::string_view name() const { return name_; }
  constexpr uint64_t hash() const { return hash_; }

 private:
  std::string_view name_;
  uint64_t hash_;
};

// One parameter as scene data and automation see it.
struct AnimatorParameter {
  std::string name;
  AnimatorParamType type = AnimatorParamType::Bool;
  bool boolValue = false;  // Bool and Trigger
  int intValue = 0;
  float floatValue = 0;

  static void bind(RecordBinder<AnimatorParameter>& b) {
    b.field("name", &AnimatorParameter::name).field("type", &AnimatorParameter::type);
    b.field("bool", &AnimatorParameter::boolValue).field("int", &AnimatorParameter::intValue);
    b.field("float", &AnimatorParameter::floatValue);
  }
};

// The declared parameters with their values, packed for the per-frame sets:
// sixteen bytes each (hash, type, value), names kept apart. In data files a
// list of AnimatorParameter records.
class AnimatorParameters {
 public:
  struct Slot {
    uint64_t hash = 0;
    AnimatorParamType type = AnimatorParamType::Bool;
    union {
      bool b;
      int32_t i;
      float f;
    } value{};
  };

  AnimatorParameters() = default;
  AnimatorParameters(std::initializer_list<AnimatorParameter> list) { assign(list); }
  // Replaces every parameter; false (and `error`) for an empty, repeated or colliding name.
  bool assign(std::span<const AnimatorParameter> list, std::string* error = nullptr);
  std::vector<AnimatorParameter> list() const;
  // False when the name is already declared.
  bool add(std::string name, AnimatorParamType type);

  Slot* find(uint64_t hash) {
    for (Slot& s : slots_)
      if (s.hash == hash) return &s;
    return nullptr;
  }
  const Slot* find(uint64_t hash) const { return const_cast<AnimatorParameters*>(this)->find(hash); }
  size_t size() const { return slots_.size(); }
  const std::string& name(size_t i) const { return names_[i]; }
  const Slot& slot(size_t i) const { return slots_[i]; }

  // Changes on every change of a value or of the list, on one program-wide
  // count: a reader that saw epoch N has seen everything while epoch() == N.
  uint64_t epoch() const { return epoch_; }
  void changed() { epoch_ = ++epochCount_; }

 private:
  std::vector<Slot> slots_;
  std::vector<std::string> names_;
  uint64_t epoch_ = ++epochCount_;
  static inline uint64_t epochCount_ = 0;
};

template <>
struct Codec<AnimatorParameters> {
  static bool read(const Json& j, AnimatorParameters& v, ReadContext& ctx, std::string& err);
  static Json write(const AnimatorParameters& v) { return Codec<std::vector<AnimatorParameter>>::write(v.list()); }
};

class Animator final : public Behaviour {
 public:
  // Declared parameters with their current values (scene data; automation reads the values here).
  AnimatorParameters parameters;
  float speed = 1;  // playback speed of the poses, for the backend

  void addParameter(std::string name, AnimatorParamType type) { parameters.add(std::move(name), type); }
  bool hasParameter(AnimatorParam name) const { return parameters.find(name.hash()) != nullptr; }

  void setBool(AnimatorParam name, bool value) {
    if (AnimatorParameters::Slot* s = typed(name, AnimatorParamType::Bool); s && s->value.b != value) {
      s->value.b = value;
      parameters.changed();
    }
  }
  bool getBool(AnimatorParam name) const {
    const AnimatorParameters::Slot* s = typed(name, AnimatorParamType::Bool);
    return s && s->value.b;
  }
  void setInteger(AnimatorParam name, int value) {
    if (AnimatorParameters::Slot* s = typed(name, AnimatorParamType::Int); s && s->value.i != value) {
      s->value.i = value;
      parameters.changed();
    }
  }
  int getInteger(AnimatorParam name) const {
    const AnimatorParameters::Slot* s = typed(name, AnimatorParamType::Int);
    return s ? s->value.i : 0;
  }
  void setFloat(AnimatorParam name, float value) {
    if (AnimatorParameters::Slot* s = typed(name, AnimatorParamType::Float); s && s->value.f != value) {
      s->value.f = value;
      parameters.changed();
    }
  }
  float getFloat(AnimatorParam name) const {
    const AnimatorParameters::Slot* s = typed(name, AnimatorParamType::Float);
    return s ? s->value.f : 0.0f;
  }
  // A trigger stays set until resetTrigger (or until a pose change consumes it in the backend).
  void setTrigger(AnimatorParam name) {
    if (AnimatorParameters::Slot* s = typed(name, AnimatorParamType::Trigger); s && !s->value.b) {
      s->value.b = true;
      parameters.changed();
    }
  }
  void resetTrigger(AnimatorParam name) {
    if (AnimatorParameters::Slot* s = typed(name, AnimatorParamType::Trigger); s && s->value.b) {
      s->value.b = false;
      parameters.changed();
    }
  }

  static void bind(Binder<Animator>& b);

 private:
  AnimatorParameters::Slot* typed(AnimatorParam name, AnimatorParamType type) const {
    auto* s = const_cast<AnimatorParameters&>(parameters).find(name.hash());
    if (s && s->type == type) [[likely]]
      return s;
    warnMismatch(name, type, s);
    return nullptr;
  }
  void warnMismatch(AnimatorParam name, AnimatorParamType wanted, const AnimatorParameters::Slot* found) const;

  // Names already warned about, so a per-frame set of a missing parameter logs once.
  struct Warned {
    std::vector<uint64_t> hashes;
  };
  mutable PerInstance<Warned> warned_;
};

}  // namespace rh
