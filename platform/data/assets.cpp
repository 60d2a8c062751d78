/*
 * Checks written asset paths against the assets folder and keeps a catalog of the ids known for
 * each kind. assetPath judges a path first by its text and then, if something exists there, by
 * where its links lead. The catalog starts with built-in ids, and scan adds one id per file from
 * the folders in kRules; has() and ids() answer from memory without reading the disk.
 */
#include "platform/data/assets.h"

#include <system_error>

#include "platform/core/log.h"

namespace rh {

namespace {

constexpr const char* kBuiltinMeshes[] = {"box", "cylinder", "sphere", "capsule", "plane", "quad", "cone"};

struct ScanRule {
  const char* folder;
  const char* kinds[2];  // one or two kinds per file; nullptr ends
  bool jsonOnly;
};

// A file under textures gives its id to two kinds, texture and sprite.
constexpr ScanRule kRules[] = {
    {"audio", {"clip", nullptr}, false},
    {"textures", {"texture", "sprite"}, false},
    {"materials", {"material", nullptr}, true},
    {"meshes", {"mesh", nullptr}, true},
};

// Tests every part, so a file inside a dot folder is skipped as well as a dot file.
bool hidden(const std::filesystem::path& relative) {
  for (const auto& part : relative)
    if (!part.empty() && part.native()[0] == '.') return true;
  return false;
}

}  // namespace

bool assetPath(const std::filesystem::path& assetsDir, std::string_view written, std::filesystem::path& out,
               std::string& why) {
  namespace fs = std::filesystem;
  // Inner steps are folded first: "a/../b.png" becomes "b.png" and passes, while "../b.png" keeps
  // its ".." and is refused below.
  const fs::path rel = fs::path(written).lexically_normal();
  if (rel.empty()) {
    why = "the path is empty";
    return false;
  }
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
    why = "an absolute path";
    return false;
  }
  for (const fs::path& part : rel)
    if (part == "..") {
      why = "'..' leads out of the folder";
      return false;
    }
  const fs::path base = assetsDir.empty() ? fs::path(".") : assetsDir;
  const fs::path file = base / rel;
  // Only an existing file can be followed; a missing one is the caller's "not found".
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is missing is still checked.
  if (fs::exists(fs::symlink_status(file, ec)) || fs::exists(file, ec)) {
    const fs::path realBase = fs::weakly_canonical(base, ec);
    const fs::path real = ec ? fs::path() : fs::weakly_canonical(file, ec);
    // With base /game/assets, a file that really lies at /game/other/x gives "../other/x" and is
    // refused.
    const fs::path inside = ec ? fs::path() : real.lexically_relative(realBase);
    if (ec || inside.empty() || *inside.begin() == "..") {
      why = "a symbolic link leads out of the folder";
      return false;
    }
  }
  out = file;
  return true;
}

AssetCatalog::AssetCatalog() {
  for (const char* mesh : kBuiltinMeshes) add("mesh", mesh);
  add("font", "default");
}

void AssetCatalog::add(std::string_view kind, std::string_view id) {
  auto it = ids_.find(kind);
  if (it == ids_.end()) it = ids_.emplace(std::string(kind), std::set<std::string, std::less<>>{}).first;
  it->second.emplace(id);
}

bool AssetCatalog::has(std::string_view kind, std::string_view id) const {
  auto it = ids_.find(kind);
  return it != ids_.end() && it->second.find(id) != it->second.end();
}

size_t AssetCatalog::scan(const std::filesystem::path& assetsDir, Log* log) {
  namespace fs = std::filesystem;
  size_t added = 0;
  for (const ScanRule& rule : kRules) {
    const fs::path folder = assetsDir / rule.folder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) continue;
    // Ids this scan has already taken from this folder, to spot two files with one id.
    std::map<std::string, fs::path> seen;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const fs::path relative = it->path().lexically_relative(folder);
      if (hidden(relative)) continue;
      if (rule.jsonOnly && relative.extension() != ".json") continue;
      // "ui/icon.png" gives "ui/icon". The extension is dropped, so icon.png and icon.jpg in one
      // folder clash, and the first one met keeps the id.
      const std::string id = (relative.parent_path() / relative.stem()).generic_string();
      if (auto [prev, fresh] = seen.emplace(id, relative); !fresh) {
        if (log)
          log->warning("Assets: " + std::string(rule.folder) + "/" + prev->second.generic_string() + " and " +
                       rule.folder + "/" + relative.generic_string() + " both give the id '" + id + "'");
        continue;
      }
      // Ids already in the catalog are not counted, so a repeated scan of an unchanged folder
      // returns 0.
      for (const char* kind : rule.kinds)
        if (kind && !has(kind, id)) {
          add(kind, id);
          ++added;
        }
    }
    // An error ends the walk of this folder only; ids found before it stay.
    if (ec && log) log->warning("Assets: cannot read " + folder.string() + ": " + ec.message());
  }
  return added;
}

std::vector<std::string> AssetCatalog::ids(std::string_view kind) const {
  auto it = ids_.find(kind);
  if (it == ids_.end()) return {};
  return {it->second.begin(), it->second.end()};
}

}  // namespace rh
