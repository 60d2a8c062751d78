#pragma once
// The run's sound clips by id: clip definitions under assets/audio
// ("<id>.json", ids may hold folders: "ui/click") rendered on first use and
// kept, plus clips made in code. Engine service: engine.service<ClipLibrary>().
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace rh {

class AssetCatalog;
class Log;

class ClipLibrary {
 public:
  // `log` receives the error line of a clip that cannot be made; may be null.
  explicit ClipLibrary(std::filesystem::path audioDir, Log* log = nullptr);

  // The clip, rendered on first use; nullptr (and one error line per id) when
  // no definition exists or it is broken.
  ClipHandle get(std::string_view id) { return get(id, true); }
  // `audible` false: for a mixer that hears no samples (a headless run) a
  // definition may give a silent clip of its full length, which still times
  // its voice; rendering the long music loops was a tenth of a headless run.
  // An audible request later renders it for real.
  ClipHandle get(std::string_view id, bool audible);
  bool has(std::string_view id) const;
  // A clip made in code; replaces a definition with the same id.
  void add(AudioClip clip);

  std::vector<std::string> ids() const;  // sorted
  // Every id this library can serve becomes a "clip" in the catalog, so scenes
  // naming them load and scenes naming others fail.
  void registerAssetIds(AssetCatalog& catalog) const;
  // Renders every definition now; returns one line per clip that failed.
  std::vector<std::string> loadAll();

  const std::filesystem::path& folder() const { return dir_; }

 private:
  struct Entry {
    std::filesystem::path file;  // empty for clips made in code
    ClipHandle clip;
    bool failed = false;
    bool silent = false;  // a stand-in of the right length, samples not rendered
  };
  bool load(const std::string& id, Entry& entry, bool audible, std::string& error);

  std::filesystem::path dir_;
  Log* log_ = nullptr;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace rh
