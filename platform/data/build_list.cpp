/*
 * Reads the JSON list of scenes into SceneEntry records and accepts it only as a whole. After the
 * strict reader has parsed the text, the outer object is checked, then each entry in turn for
 * keys, types, uniqueness and an existing file. Entries gather in a local list that replaces the
 * caller's vector after the last one has passed; the first problem ends the run.
 */
#include "platform/data/build_list.h"

#include <limits>
#include <map>
#include <system_error>

#include "platform/data/assets.h"
#include "platform/data/json_reader.h"

namespace rh {

bool loadBuildList(const std::filesystem::path& file, std::vector<SceneEntry>& out, std::string& err) {
  Json doc;
  std::string e;
  if (!readJsonFile(file, doc, e)) {
    err = e;
    return false;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    err = "expected {\"scenes\": [...]}";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "scenes") {
      err = "unknown key '" + it.key() + "'";
      return false;
    }
  const std::filesystem::path folder = file.parent_path();
  std::vector<SceneEntry> list;
  std::map<int, size_t> byIndex;
  std::map<std::string, size_t> byName;
  const Json& scenes = doc["scenes"];
  for (size_t i = 0; i < scenes.size(); ++i) {
    const Json& s = scenes[i];
    const std::string at = "scenes[" + std::to_string(i) + "]";
    if (!s.is_object()) {
      err = at + ": expected an object";
      return false;
    }
    for (auto it = s.begin(); it != s.end(); ++it)
      if (it.key() != "index" && it.key() != "name" && it.key() != "file") {
        err = at + ": unknown key '" + it.key() + "'";
        return false;
      }
    // Compared as int64_t before the cast to int below, so 3000000000 is refused here instead of
    // turning into some other index. An unsigned value beyond int64_t becomes negative in the
    // conversion and fails the >= 0 test.
    if (!s.contains("index") || !s["index"].is_number_integer() || s["index"].get<int64_t>() < 0 ||
        s["index"].get<int64_t>() > std::numeric_limits<int>::max()) {
      err = at + ": \"index\" must be a whole number >= 0";
      return false;
    }
    for (const char* key : {"name", "file"})
      if (!s.contains(key) || !s[key].is_string() || s[key].get_ref<const std::string&>().empty()) {
        err = at + ": \"" + key + "\" must be a non-empty string";
        return false;
      }
    SceneEntry entry;
    entry.index = int(s["index"].get<int64_t>());
    entry.name = s["name"].get<std::string>();
    entry.file = s["file"].get<std::string>();
    const std::string label = at + " (" + entry.name + ")";
    // emplace leaves an existing entry alone, so prev->second is the position of the first user:
    // index 22 at positions 0 and 3 is reported for scenes[3], naming scenes[0].
    if (auto [prev, fresh] = byIndex.emplace(entry.index, i); !fresh) {
      err = label + ": index " + std::to_string(entry.index) + " is already used by scenes[" +
            std::to_string(prev->second) + "]";
      return false;
    }
    if (auto [prev, fresh] = byName.emplace(entry.name, i); !fresh) {
      err = label + ": the name is already used by scenes[" + std::to_string(prev->second) + "]";
      return false;
    }
    std::filesystem::path path;
    std::string why;
    if (!assetPath(folder, entry.file, path, why)) {
      err = label + ": file '" + entry.file + "' must be a path inside the assets folder (" + why + ")";
      return false;
    }
    // With an error_code the check does not throw; a path that cannot be examined ends up as "not
    // found".
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      err = label + ": file '" + entry.file + "' not found";
      return false;
    }
    list.push_back(std::move(entry));
  }
  out = std::move(list);
  return true;
}

}  // namespace rh
