#pragma once
// Typed entries of the stored-key catalogue (progress/keys.h lists them): a
// key's exact name, type, default on read, and who writes and reads it. A
// value stored under another type than its entry's reads as the entry's
// default, with one error line naming the key (per key and run); the next set
// replaces it. docs/progress.md has the table and the rules.
#include <span>
#include <string>
#include <string_view>

#include "platform/behaviour.h"

namespace rh {

// One row of the catalogue, whatever its type.
struct KeyInfo {
  const char* name = "";  // the stored name; for a family the prefix of "prefix" + n
  SettingType type = SettingType::Int;
  bool family = false;    // name + n, n in plain decimal
  int intDefault = 0;
  float floatDefault = 0;
  const char* stringDefault = "";
  const char* writtenBy = "";
  const char* readBy = "";
  const char* meaning = "";
  // A reader whose own default differs reads through an entry of its own;
  // this points at the main entry of the same key, which the table lists once.
  const KeyInfo* readerDefaultOf = nullptr;

  std::string defaultText() const;  // 0, 1.5 or "Guest"
};

// The text a catalogue name has in messages: "HighScoreDB" or "UnlockedLevel" + n.
std::string keyLabel(const KeyInfo& k);
// "int", "float" or "string".
const char* settingTypeName(SettingType t);

namespace keys_detail {
// The store of the running engine. Reads check the stored type against the
// entry's and fall back to `def` with one error line on a mismatch.
int readInt(const KeyInfo& k, std::string_view name, int def);
float readFloat(const KeyInfo& k, std::string_view name, float def);
std::string readString(const KeyInfo& k, std::string_view name, std::string_view def);
WriteResult writeInt(std::string_view name, int v);
WriteResult writeFloat(std::string_view name, float v);
WriteResult writeString(std::string_view name, std::string_view v);
bool has(std::string_view name);
std::string familyName(const char* prefix, int n);

template <class T>
constexpr SettingType typeOf() {
  if constexpr (std::is_same_v<T, int>) return SettingType::Int;
  else if constexpr (std::is_same_v<T, float>) return SettingType::Float;
  else return SettingType::String;
}
// What the entry keeps as its default: strings as a literal.
template <class T>
using DefaultOf = std::conditional_t<std::is_same_v<T, std::string>, const char*, T>;

template <class T>
T read(const KeyInfo& k, std::string_view name, DefaultOf<T> def) {
  if constexpr (std::is_same_v<T, int>) return readInt(k, name, def);
  else if constexpr (std::is_same_v<T, float>) return readFloat(k, name, def);
  else return readString(k, name, def);
}
template <class T>
WriteResult write(std::string_view name, const T& v) {
  if constexpr (std::is_same_v<T, int>) return writeInt(name, v);
  else if constexpr (std::is_same_v<T, float>) return writeFloat(name, v);
  else return writeString(name, v);
}
}  // namespace keys_detail

// A single stored key of type T (int, float or std::string).
template <class T>
class Key : public KeyInfo {
 public:
  using Default = keys_detail::DefaultOf<T>;
  constexpr Key(const char* name, Default def, const char* writtenBy, const char* readBy, const char* meaning)
      : KeyInfo(make(name, def, writtenBy, readBy, meaning)), def_(def) {}

  // The stored value, or the entry's default when the key is missing or holds another type.
  T get() const { return keys_detail::read<T>(*this, name, def_); }
  WriteResult set(const T& v) const { return keys_detail::write<T>(name, v); }
  bool has() const { return keys_detail::has(name); }
  T defaultValue() const { return T(def_); }

  // The same key for a reader that uses another default ("read with default 1").
  constexpr Key readerDefault(Default def, const char* reader) const {
    Key k(name, def, "", reader, "");
    k.readerDefaultOf = this;
    return k;
  }

 private:
  static constexpr KeyInfo make(const char* name, Default def, const char* w, const char* r, const char* m) {
    KeyInfo k;
    k.name = name;
    k.type = keys_detail::typeOf<T>();
    if constexpr (std::is_same_v<T, int>) k.intDefault = def;
    else if constexpr (std::is_same_v<T, float>) k.floatDefault = def;
    else k.stringDefault = def;
    k.writtenBy = w;
    k.readBy = r;
    k.meaning = m;
    return k;
  }
  Default def_;
};

// Keys built from a prefix and a number: "UnlockedLevel" + 7 is "UnlockedLevel7".
template <class T>
class KeyFamily : public KeyInfo {
 public:
  using Default = keys_detail::DefaultOf<T>;
  constexpr KeyFamily(const char* prefix, Default def, const char* writtenBy, const char* readBy, const char* meaning)
      : KeyInfo(Key<T>(prefix, def, writtenBy, readBy, meaning)), def_(def) {
    family = true;
  }

  std::string keyName(int n) const { return keys_detail::familyName(name, n); }
  T get(int n) const { return keys_detail::read<T>(*this, keyName(n), def_); }
  WriteResult set(int n, const T& v) const { return keys_detail::write<T>(keyName(n), v); }
  bool has(int n) const { return keys_detail::has(keyName(n)); }
  T defaultValue() const { return T(def_); }

 private:
  Default def_;
};

using IntKey = Key<int>;
using StringKey = Key<std::string>;
using IntKeyFamily = KeyFamily<int>;

// A key whose name a scene sets (a `CheckStars` ID, a `Turtorial` Name): read
// and written with the same type check as the catalogue's entries.
template <class T>
class SceneKey {
 public:
  using Default = keys_detail::DefaultOf<T>;
  SceneKey(std::string name, Default def) : name_(std::move(name)), def_(def) { info_.type = keys_detail::typeOf<T>(); }
  T get() const {
    KeyInfo k = info_;
    k.name = name_.c_str();
    return keys_detail::read<T>(k, name_, def_);
  }
  WriteResult set(const T& v) const { return keys_detail::write<T>(name_, v); }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  Default def_;
  KeyInfo info_;
};

}  // namespace rh
