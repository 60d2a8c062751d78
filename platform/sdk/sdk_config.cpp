/*
 * Turns parsed JSON into settings structs and a text map, key by key, so that a bad value costs a
 * warning and leaves its field as it was. readConfigFile supplies the parsed document, and the
 * three read functions hand each value to a shared Reader, which checks type and range before it
 * writes. Fields are touched only for keys that are present, so reading a second document into the
 * same struct lays it over the first.
 */
#include "platform/sdk/sdk_config.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace rh {

using Json = nlohmann::json;

// These spellings are also what adOutcomeFromName accepts, so changing one changes the accepted
// configuration text. The return after the switch covers a value outside the enum.
const char* adOutcomeName(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Watched: return "watched";
    case AdOutcome::ClosedEarly: return "closed_early";
    case AdOutcome::NoFill: return "no_fill";
  }
  return "watched";
}

// Compares against adOutcomeName, which keeps each spelling in one place. The match is exact and
// case-sensitive. A new outcome has to join this list as well as the switch, or its name parses as
// nullopt.
std::optional<AdOutcome> adOutcomeFromName(std::string_view name) {
  for (AdOutcome o : {AdOutcome::Watched, AdOutcome::ClosedEarly, AdOutcome::NoFill})
    if (name == adOutcomeName(o)) return o;
  return std::nullopt;
}

// Replaces the general 3.0 s duration for these formats; the rest keep it. This runs before any
// file is read, so a "duration" key still wins.
SdkConfig::SdkConfig() {
  formats[size_t(AdFormat::Rewarded)].duration = 5.0;
  formats[size_t(AdFormat::Banner)].duration = 0;
  formats[size_t(AdFormat::RectBanner)].duration = 0;
}

// The pointer refers to the string inside `links`: it lasts until that entry is erased or the
// struct goes away, and it shows later changes to the entry.
const std::string* BuildSettings::link(const std::string& name) const {
  auto it = links.find(name);
  return it == links.end() ? nullptr : &it->second;
}

namespace {

// Walks one JSON object, key by key, reporting what it cannot use.
class Reader {
 public:
  // Holds references to the file name and the log, so both must outlive the Reader. The read
  // functions make it a local over their own parameters.
  Reader(const std::string& file, Log& log) : file_(file), log_(log) {}

  // Returns void, which lets the checks below report and leave in one statement, `return
  // warn(...)`, before `out` is written.
  void warn(const std::string& key, const std::string& what) {
    log_.warning(file_ + ": key '" + key + "': " + what + "; the default is used");
  }
  bool object(const Json& j, const std::string& key) {
    if (j.is_object()) return true;
    warn(key, std::string("expected an object, got ") + j.type_name());
    return false;
  }
  // Both bounds are inclusive and whole numbers count too: with a range of 0 to 1, `1` is stored
  // as 1.0, while 1.5 warns and `out` keeps its value.
  void number(const Json& j, const std::string& key, double& out, double lo, double hi) {
    if (!j.is_number()) return warn(key, std::string("expected a number, got ") + j.type_name());
    const double v = j.get<double>();
    // NaN is neither below lo nor above hi, so the range test alone would let it through.
    if (!std::isfinite(v) || v < lo || v > hi)
      return warn(key, "expected a number from " + Json(lo).dump() + " to " + Json(hi).dump() + ", got " + j.dump());
    out = v;
  }
  template <class I>
  void integer(const Json& j, const std::string& key, I& out, int64_t lo, int64_t hi) {
    // Goes by how the number is written: 20 is an integer to the JSON library, 20.0 is a float and
    // is refused.
    if (!j.is_number_integer()) return warn(key, std::string("expected a whole number, got ") + j.dump());
    // A literal above the int64_t maximum is held as unsigned and turns negative here; the
    // callers' lower bounds of 0 or 1 then reject it.
    const int64_t v = j.get<int64_t>();
    if (v < lo || v > hi)
      return warn(key, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + j.dump());
    // The range was checked in 64 bits, so this narrowing loses nothing as long as the caller
    // picks bounds that fit I, such as 86400 for an int.
    out = I(v);
  }
  void text(const Json& j, const std::string& key, std::string& out) {
    if (!j.is_string()) return warn(key, std::string("expected text, got ") + j.type_name());
    out = j.get<std::string>();
  }
  void boolean(const Json& j, const std::string& key, bool& out) {
    if (!j.is_boolean()) return warn(key, std::string("expected true or false, got ") + j.type_name());
    out = j.get<bool>();
  }
  // All or nothing: elements gather in a local vector, so one wrong element leaves `out` whole. A
  // good list replaces the old one instead of adding to it, and [] empties it.
  void texts(const Json& j, const std::string& key, std::vector<std::string>& out) {
    if (!j.is_array()) return warn(key, std::string("expected a list of texts, got ") + j.type_name());
    std::vector<std::string> v;
    for (const Json& e : j) {
      if (!e.is_string()) return warn(key, std::string("expected a list of texts, found ") + e.type_name());
      v.push_back(e.get<std::string>());
    }
    out = std::move(v);
  }
  void unknown(const std::string& key) { log_.warning(file_ + ": unknown key '" + key + "' is ignored"); }

 private:
  const std::string& file_;
  Log& log_;
};

// Accepts two shapes: a bare text such as "no_fill" sets just the outcome, while an object sets
// the fields it names. In an object each key stands alone, so a bad "fill" does not stop "latency"
// from being applied.
void readFormat(Reader& r, const Json& j, const std::string& prefix, AdFormatConfig& f) {
  if (j.is_string()) {
    if (auto o = adOutcomeFromName(j.get<std::string>())) f.outcome = *o;
    else r.warn(prefix, "expected watched, closed_early or no_fill, got " + j.dump());
    return;
  }
  if (!r.object(j, prefix)) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string key = prefix + "." + it.key();
    if (it.key() == "fill") r.number(*it, key, f.fill, 0, 1);
    else if (it.key() == "latency") r.number(*it, key, f.latency, 0, 3600);
    else if (it.key() == "duration") r.number(*it, key, f.duration, 0, 3600);
    else if (it.key() == "revenue") r.number(*it, key, f.revenue, 0, 1000);
    else if (it.key() == "outcome") {
      // The type test comes first because get<std::string>() throws on a value that is not a
      // string.
      if (it->is_string() && adOutcomeFromName(it->get<std::string>())) f.outcome = *adOutcomeFromName(it->get<std::string>());
      else r.warn(key, "expected watched, closed_early or no_fill, got " + it->dump());
    } else r.unknown(key);
  }
}

}  // namespace

// Sorts top-level keys into sections. A section of the wrong type is skipped with `continue`, so
// the keys after it are still read. Nothing is returned; a caller that must know about problems
// has to look at `log`, as SdkLayer::configure does.
void readSdkConfig(const Json& j, const std::string& file, SdkConfig& out, Log& log) {
  Reader r(file, log);
  if (!r.object(j, "(top level)")) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = *it;
    if (key == "mediation") {
      if (!r.object(v, key)) continue;
      for (auto m = v.begin(); m != v.end(); ++m) {
        const std::string k = key + "." + m.key();
        if (m.key() == "initSeconds") r.number(*m, k, out.mediationInitSeconds, 0, 3600);
        else if (m.key() == "network") r.text(*m, k, out.mediationNetwork);
        else r.unknown(k);
      }
    } else if (auto f = adFormatFromKey(key)) {
      readFormat(r, v, key, out.formats[size_t(*f)]);
    } else if (key == "mobileAds") {
      if (!r.object(v, key)) continue;
      for (auto m = v.begin(); m != v.end(); ++m) {
        const std::string k = key + "." + m.key();
        if (m.key() == "initSeconds") r.number(*m, k, out.mobileAdsInitSeconds, 0, 3600);
        else if (m.key() == "latency") r.number(*m, k, out.mobileAdsLatency, 0, 3600);
        else if (m.key() == "fill") r.number(*m, k, out.mobileAdsFill, 0, 1);
        else if (m.key() == "failUnits") r.texts(*m, k, out.mobileAdsFailUnits);
        else if (m.key() == "paidMicros") r.integer(*m, k, out.mobileAdsPaidMicros, 0, int64_t(1) << 40);
        else if (m.key() == "currency") r.text(*m, k, out.mobileAdsCurrency);
        else if (m.key() == "fullWidth") r.integer(*m, k, out.mobileAdsFullWidth, 1, 100000);
        else if (m.key() == "adapters") {
          if (!m->is_object()) {
            r.warn(k, "expected an object of adapter name: ready");
            continue;
          }
          // Collected aside so that one value that is not a boolean keeps the previous adapters.
          // An accepted object replaces the whole list, the built-in entry included, and the
          // entries come out sorted by name because the JSON object is a sorted map.
          std::vector<AdapterStatus> adapters;
          bool ok = true;
          for (auto a = m->begin(); a != m->end(); ++a) {
            if (!a->is_boolean()) ok = false;
            else adapters.push_back({a.key(), a->get<bool>()});
          }
          if (ok) out.mobileAdsAdapters = std::move(adapters);
          else r.warn(k, "expected true or false for every adapter");
        } else r.unknown(k);
      }
    } else if (key == "lumen") {
      if (!r.object(v, key)) continue;
      for (auto m = v.begin(); m != v.end(); ++m) {
        const std::string k = key + "." + m.key();
        if (m.key() == "dependency") {
          // A value that is not text becomes nullopt here, so a wrong type and an unknown status
          // name share the one warning below.
          std::optional<DependencyStatus> s = m->is_string() ? dependencyStatusFromName(m->get<std::string>()) : std::nullopt;
          if (s) out.lumenDependency = *s;
          else r.warn(k, "expected a status name (Available, UnavailableMissing, ...), got " + m->dump());
        } else if (m.key() == "checkSeconds") r.number(*m, k, out.lumenCheckSeconds, 0, 3600);
        else r.unknown(k);
      }
    } else if (key == "quill") {
      if (!r.object(v, key)) continue;
      for (auto m = v.begin(); m != v.end(); ++m) {
        const std::string k = key + "." + m.key();
        if (m.key() == "startSeconds") r.number(*m, k, out.quillStartSeconds, 0, 3600);
        else if (m.key() == "remoteConfigDelay") r.number(*m, k, out.remoteConfigDelay, 0, 3600);
        else r.unknown(k);
      }
    } else if (key == "anr") {
      if (!r.object(v, key)) continue;
      for (auto m = v.begin(); m != v.end(); ++m) {
        const std::string k = key + "." + m.key();
        // The lower bound keeps the limit above zero; with a limit of 0 the watchdog would take
        // any frame in progress for a stall.
        if (m.key() == "stallSeconds") r.number(*m, k, out.anrStallSeconds, 0.01, 3600);
        else r.unknown(k);
      }
    } else if (key == "eventsKept") {
      r.integer(v, key, out.eventsKept, 1, 1'000'000);
    } else {
      r.unknown(key);
    }
  }
}

// Works like readSdkConfig but mixes two ways of merging: "adUnits" and "links" are updated entry
// by entry, while the text lists are replaced whole.
void readBuildSettings(const Json& j, const std::string& file, BuildSettings& out, Log& log) {
  Reader r(file, log);
  if (!r.object(j, "(top level)")) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = *it;
    if (key == "sdkKey") r.text(v, key, out.sdkKey);
    else if (key == "adUnits") {
      if (!r.object(v, key)) continue;
      for (auto m = v.begin(); m != v.end(); ++m) {
        const std::string k = key + "." + m.key();
        if (auto f = adFormatFromKey(m.key())) r.text(*m, k, out.adUnits[size_t(*f)]);
        else r.unknown(k);
      }
    } else if (key == "mobileAdsUnits") r.texts(v, key, out.mobileAdsUnits);
    else if (key == "testDevices") r.texts(v, key, out.testDevices);
    else if (key == "interAdDelay") r.integer(v, key, out.interAdDelay, 0, 86400);
    else if (key == "mediationPlatform") r.text(v, key, out.mediationPlatform);
    else if (key == "mobileAdsNetwork") r.text(v, key, out.mobileAdsNetwork);
    else if (key == "links") {
      if (!r.object(v, key)) continue;
      for (auto m = v.begin(); m != v.end(); ++m) {
        std::string url;
        const std::string k = key + "." + m.key();
        if (!m->is_string()) {
          r.warn(k, std::string("expected a URL as text, got ") + m->type_name());
          continue;
        }
        // Overwrites a link of the same name and leaves the other links in `out` alone.
        out.links[m.key()] = m->get<std::string>();
      }
    } else r.unknown(key);
  }
}

// Any key is accepted, since the names are free-form. Entries already in `out` stay unless this
// document names them, which is how a second file overrides the first.
void readRemoteConfig(const Json& j, const std::string& file, std::map<std::string, std::string>& out, Log& log) {
  Reader r(file, log);
  if (!r.object(j, "(top level)")) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Remote values are text on the wire; a bare number or bool is taken as its text.
    if (it->is_string()) out[it.key()] = it->get<std::string>();
    else if (it->is_number() || it->is_boolean()) {
      // dump() gives the JSON spelling of the parsed value, not the characters in the file: true
      // becomes "true", but 1.50 becomes "1.5".
      log.warning(file + ": key '" + it.key() + "': remote values are text; " + it->dump() + " is taken as \"" +
                  it->dump() + "\"");
      out[it.key()] = it->dump();
    } else if (it->is_null()) {
      // null removes a key set by an earlier document; if the key is not there, nothing happens.
      out.erase(it.key());
    } else {
      r.warn(it.key(), std::string("expected text, got ") + it->type_name());
    }
  }
}

std::optional<Json> readConfigFile(const std::filesystem::path& path, Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value. An
  // empty file ends up there too, since empty text is not JSON.
  Json j = Json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) {
    log.warning(path.string() + ": not valid JSON; its defaults are used");
    return std::nullopt;
  }
  return j;
}

// Up to four characters become as many stars. Longer secrets get a fixed four stars, so their
// length does not show: "abcdefgh" gives "****efgh".
std::string maskSecret(const std::string& secret) {
  if (secret.size() <= 4) return std::string(secret.size(), '*');
  return "****" + secret.substr(secret.size() - 4);
}

}  // namespace rh
