#pragma once
// The ids of every asset a scene may name, by kind ("clip", "texture",
// "sprite", "material", "mesh", "font"). Scene loading checks asset fields
// against it; subsystems that make assets in code add their ids with add().
// The engine finds it as engine.service<AssetCatalog>().
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class Log;

// The file that a data file names by a path relative to the assets folder
// ("prefabs/car.json", a build list's "scenes/x.json"). Absolute paths, ".."
// and paths that a symbolic link leads out of the folder are refused: `why`
// then says which. An empty assetsDir is the working folder.
bool assetPath(const std::filesystem::path& assetsDir, std::string_view written, std::filesystem::path& out,
               std::string& why);

class AssetCatalog {
 public:
  // Starts with the built-in meshes (box, cylinder, sphere, capsule, plane,
  // quad, cone) and the font "default".
  AssetCatalog();

  void add(std::string_view kind, std::string_view id);
  bool has(std::string_view kind, std::string_view id) const;
  bool exists(std::string_view kind, std::string_view id) const { return has(kind, id); }  // same as has()

  // Adds the ids of the files under assetsDir: audio/ → clips, textures/ →
  // textures and sprites, materials/*.json → materials, meshes/*.json →
  // meshes. An id is the file's path below its folder without the extension
  // ("horn", "ui/click"). Missing folders are skipped; two files giving one
  // id (horn.wav, horn.ogg) are reported to `log`. Returns the ids added.
  size_t scan(const std::filesystem::path& assetsDir, Log* log = nullptr);
  size_t scan(const std::filesystem::path& assetsDir, Log& log) { return scan(assetsDir, &log); }

  // Sorted ids of one kind (for the scene checker and automation).
  std::vector<std::string> ids(std::string_view kind) const;

 private:
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> ids_;
};

}  // namespace rh
