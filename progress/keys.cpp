/*
 * Reads and writes typed entries in the running engine's settings store, and answers questions
 * about the catalogue that describes them. Typed reads pass through one check of the stored type
 * before the store's getter is called; a mismatch gives the caller's default and leaves the stored
 * value alone, while writes go straight to the store. The lookup by stored name serves the clash
 * checks for key names set in scenes, and the table printer walks the same catalogue. What has
 * already been reported is kept per run, so repeated reads do not flood the log.
 */
#include "progress/keys.h"

#include <cstdio>
#include <set>

namespace rh {

namespace {
// The bad value last reported, so a screen that reads it in several places logs it once.
RunStatic<int> reportedTruckSelected{0};
}  // namespace

int Keys::storedTruckSelected() {
  // A value of another type has already become the entry's default 0 here, so only a real int can
  // fail the range check.
  const int s = Keys::TruckSelected.get();
  if (s >= 0 && s <= 7) return s;
  // The marker starts at 0, which is in range, so the first bad value always differs from it and
  // is logged.
  if (reportedTruckSelected.get() != s) {
    reportedTruckSelected = s;
    Engine::current().log().error("stored key \"TruckSelected\" holds " + std::to_string(s) +
                                  ", not a train of 0 to 7: reading 0");
  }
  return 0;
}

const char* settingTypeName(SettingType t) {
  switch (t) {
    case SettingType::Int: return "int";
    case SettingType::Float: return "float";
    case SettingType::String: return "string";
  }
  return "?";
}

std::string KeyInfo::defaultText() const {
  switch (type) {
    case SettingType::Int: return std::to_string(intDefault);
    case SettingType::Float: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", double(floatDefault));
      return buf;
    }
    // The quotes keep an empty default visible in the table, as "".
    case SettingType::String: return "\"" + std::string(stringDefault) + "\"";
  }
  return {};
}

std::string keyLabel(const KeyInfo& k) {
  return "\"" + std::string(k.name) + "\"" + (k.family ? " + n" : "");
}

namespace keys_detail {
namespace {

// Keys already reported this run: a label read every frame reports once.
RunStatic<std::set<std::string, std::less<>>> reported{{}};

const char* article(SettingType t) { return t == SettingType::Int ? "an" : "a"; }

// True when the stored value may be read as `k`'s type; else one error line.
bool typeMatches(const KeyInfo& k, std::string_view name, const std::string& defaultText) {
  const std::optional<SettingType> stored = engine().settings().typeOf(name);
  // A missing key counts as a match: the getter is then called with the same default.
  if (!stored || *stored == k.type) return true;
  // insert() reports true only for a name not yet in the set, so later mismatches skip the log but
  // still return false.
  if (reported->insert(std::string(name)).second)
    engine().log().error("stored key \"" + std::string(name) + "\" holds " + article(*stored) + " " +
                         settingTypeName(*stored) + ", read as " + article(k.type) + " " + settingTypeName(k.type) +
                         ": reading the default " + defaultText);
  return false;
}

}  // namespace

int readInt(const KeyInfo& k, std::string_view name, int def) {
  return typeMatches(k, name, std::to_string(def)) ? engine().settings().getInt(name, def) : def;
}
float readFloat(const KeyInfo& k, std::string_view name, float def) {
  char buf[32];
  // This text is only for the error line; the value returned on a mismatch is `def` itself.
  std::snprintf(buf, sizeof buf, "%g", double(def));
  return typeMatches(k, name, buf) ? engine().settings().getFloat(name, def) : def;
}
std::string readString(const KeyInfo& k, std::string_view name, std::string_view def) {
  return typeMatches(k, name, "\"" + std::string(def) + "\"") ? engine().settings().getString(name, def)
                                                             : std::string(def);
}
WriteResult writeInt(std::string_view name, int v) { return engine().settings().setInt(name, v); }
WriteResult writeFloat(std::string_view name, float v) { return engine().settings().setFloat(name, v); }
WriteResult writeString(std::string_view name, std::string_view v) { return engine().settings().setString(name, v); }
bool has(std::string_view name) { return engine().settings().hasKey(name); }
std::string familyName(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace keys_detail

namespace {

// "7" but not "07", "", "-1" or "7a": the names the families write.
bool plainDecimal(std::string_view s) {
  // Ten characters are enough for the largest 32-bit int, 2147483647.
  if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

const KeyInfo* findKey(std::string_view storedName) {
  // Exact names are tried before families, and reader-default entries are skipped, so
  // "StuntSelectedLevel" finds its main entry.
  for (const KeyInfo* k : Keys::kCatalogue)
    if (!k->readerDefaultOf && !k->family && storedName == k->name) return k;
  for (const KeyInfo* k : Keys::kCatalogue) {
    const std::string_view prefix = k->name;
    // The digit check keeps "UnlockedLevels" out of the "UnlockedLevel" family, since the rest,
    // "s", is no number; "UnlockedLevel7" leaves "7" and matches.
    if (k->family && storedName.starts_with(prefix) && plainDecimal(storedName.substr(prefix.size()))) return k;
  }
  return nullptr;
}

std::string keyTypeClash(std::string_view storedName, SettingType readAs) {
  const KeyInfo* k = findKey(storedName);
  // A name outside the catalogue has no declared type to clash with, so it passes.
  if (!k || k->type == readAs) return {};
  return "\"" + std::string(storedName) + "\" is " + (k->type == SettingType::Int ? "an " : "a ") +
         settingTypeName(k->type) + " key of the stored-key catalogue (" + keyLabel(*k) + "), read here as " +
         (readAs == SettingType::Int ? "an " : "a ") + settingTypeName(readAs);
}

bool warnKeyTypeClash(const Component& owner, std::string_view field, std::string_view storedName,
                      SettingType readAs) {
  const std::string clash = keyTypeClash(storedName, readAs);
  if (clash.empty()) return false;
  owner.engine().log().warning(owner.path() + ": " + std::string(owner.typeName()) + "." + std::string(field) + ": " +
                               clash);
  return true;
}

std::string Keys::catalogueTable() {
  std::string out = "| Key | Type | Default on read | Written by | Read by | Meaning |\n|---|---|---|---|---|---|\n";
  for (const KeyInfo* k : kCatalogue) {
    if (k->readerDefaultOf) continue;
    std::string def = k->defaultText();
    // Adds the defaults of other readers to the main entry's cell: "StuntSelectedLevel" shows 0 (1
    // in LevelCompleteTrigger). Entries are matched by address, not by name.
    for (const KeyInfo* r : kCatalogue)
      if (r->readerDefaultOf == k) def += " (" + r->defaultText() + " in " + r->readBy + ")";
    out += "| " + keyLabel(*k) + " | " + settingTypeName(k->type) + " | " + def + " | " + k->writtenBy + " | " +
           k->readBy + " | " + k->meaning + " |\n";
  }
  return out;
}

}  // namespace rh
