/*
 * Declares animator parameters, converts them to and from records, and logs misuse. Scene data
 * passes through Codec::read into assign, which builds a new list with add and puts it in place
 * only when every entry was accepted. slots_ and names_ run parallel, so an index must mean the
 * same parameter in both.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace rh {

namespace {
const char* paramTypeName(AnimatorParamType t) {
  for (const auto& [name, value] : EnumTraits<AnimatorParamType>::names)
    if (value == t) return name;
  return "?";
}
}  // namespace

// The check compares hashes, so a different name that collides is refused just like a repeated
// one. The new value starts at zero.
bool AnimatorParameters::add(std::string name, AnimatorParamType type) {
  const uint64_t h = animatorParamHash(name);
  if (name.empty() || find(h)) return false;
  Slot s;
  s.hash = h;
  s.type = type;
  slots_.push_back(s);
  names_.push_back(std::move(name));
  changed();
  return true;
}

bool AnimatorParameters::assign(std::span<const AnimatorParameter> list, std::string* error) {
  // Built aside so that a refused entry leaves the current parameters untouched. The new object
  // also draws its own epoch from the shared count, which is how readers notice the replacement.
  AnimatorParameters out;
  for (size_t i = 0; i < list.size(); ++i) {
    const AnimatorParameter& p = list[i];
    if (!out.add(p.name, p.type)) {
      if (error)
        *error = "[" + std::to_string(i) + "]: " +
                 (p.name.empty() ? std::string("a parameter needs a name") : "parameter '" + p.name + "' is declared twice");
      return false;
    }
    Slot& s = out.slots_.back();
    switch (p.type) {
      case AnimatorParamType::Bool:
      case AnimatorParamType::Trigger: s.value.b = p.boolValue; break;
      case AnimatorParamType::Int: s.value.i = p.intValue; break;
      case AnimatorParamType::Float: s.value.f = p.floatValue; break;
    }
  }
  *this = std::move(out);
  return true;
}

// Fills only the value field that matches the type; the others keep their defaults.
std::vector<AnimatorParameter> AnimatorParameters::list() const {
  std::vector<AnimatorParameter> out;
  for (size_t i = 0; i < slots_.size(); ++i) {
    AnimatorParameter p;
    p.name = names_[i];
    p.type = slots_[i].type;
    switch (p.type) {
      case AnimatorParamType::Bool:
      case AnimatorParamType::Trigger: p.boolValue = slots_[i].value.b; break;
      case AnimatorParamType::Int: p.intValue = slots_[i].value.i; break;
      case AnimatorParamType::Float: p.floatValue = slots_[i].value.f; break;
    }
    out.push_back(std::move(p));
  }
  return out;
}

bool Codec<AnimatorParameters>::read(const Json& j, AnimatorParameters& v, ReadContext& ctx, std::string& err) {
  std::vector<AnimatorParameter> list;
  if (!Codec<std::vector<AnimatorParameter>>::read(j, list, ctx, err)) return false;
  return v.assign(list, &err);
}

void Animator::warnMismatch(AnimatorParam name, AnimatorParamType wanted, const AnimatorParameters::Slot* found) const {
  // One entry per name covers both kinds of misuse: a name reported as missing is not reported
  // again for a wrong type.
  if (std::find(warned_->hashes.begin(), warned_->hashes.end(), name.hash()) != warned_->hashes.end()) return;
  warned_->hashes.push_back(name.hash());
  if (!Engine::hasCurrent()) return;
  std::string text = "Animator on '" + path() + "': parameter '" + std::string(name.name()) + "' ";
  text += found ? std::string("is a ") + paramTypeName(found->type) + ", not a " + paramTypeName(wanted)
                : std::string("does not exist");
  Engine::current().log().warning(text);
}

void Animator::bind(Binder<Animator>& b) {
  b.field("parameters", &Animator::parameters).field("speed", &Animator::speed);
}

}  // namespace rh
