#include "platform/audio/clip_library.h"

#include <cmath>
#include <system_error>

#include "platform/audio/synth.h"
#include "platform/core/log.h"
#include "platform/data/assets.h"
#include "platform/data/json_reader.h"

namespace rh {

ClipLibrary::ClipLibrary(std::filesystem::path audioDir, Log* log) : dir_(std::move(audioDir)), log_(log) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A missing folder is not an error: the library starts empty and add() can still fill it.
  if (!fs::is_directory(dir_, ec)) return;
  for (fs::recursive_directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path relative = it->path().lexically_relative(dir_);
    if (relative.filename().native()[0] == '.') continue;
    if (relative.extension() != ".json") {
      // The asset catalog lists every file here as a clip; say early that this one cannot play.
      if (log_) log_->warning("Audio: " + it->path().string() + " is not a clip definition (.json); it will not play");
      continue;
    }
    // "ui/click.json" becomes the id "ui/click"; generic_string() keeps the forward slash on every
    // platform.
    entries_[(relative.parent_path() / relative.stem()).generic_string()].file = it->path();
  }
  if (ec && log_) log_->warning("Audio: cannot read " + dir_.string() + ": " + ec.message());
}

bool ClipLibrary::load(const std::string& id, Entry& entry, bool audible, std::string& error) {
  Json json;
  std::string err;
  if (!readJsonFile(entry.file, json, err)) {
    error = entry.file.string() + ": " + err;
    return false;
  }
  ClipDef def;
  if (!parseClipDef(json, def, err)) {
    error = entry.file.string() + ": " + err;
    return false;
  }
  entry.silent = !audible;
  // The definition has been parsed and checked by now, so a silent run reports the same broken
  // files. A 0.06 s clip becomes 2646 zeros, enough for length() to time the voice.
  if (!audible) {
    AudioClip silent;
    silent.id = id;
    silent.samples.assign(size_t(std::llround(def.totalLength() * silent.sampleRate)), 0.0f);
    entry.clip = std::make_shared<const AudioClip>(std::move(silent));
    return true;
  }
  entry.clip = std::make_shared<const AudioClip>(synthesize(def, id));
  return true;
}

ClipHandle ClipLibrary::get(std::string_view id, bool audible) {
  auto it = entries_.find(id);
  if (it == entries_.end()) {
    if (log_) log_->error("Audio: unknown clip '" + std::string(id) + "'");
    return nullptr;
  }
  Entry& e = it->second;
  // A cached clip serves unless it is silent and sound is wanted. After a failure this returns
  // what the entry still holds, normally null, without trying or logging again.
  if (e.failed || (e.clip && !(e.silent && audible))) return e.clip;
  std::string err;
  if (!load(it->first, e, audible, err)) {
    e.failed = true;
    if (log_) log_->error("Audio: clip '" + it->first + "' cannot be made: " + err);
  }
  return e.clip;
}

bool ClipLibrary::has(std::string_view id) const { return entries_.find(id) != entries_.end(); }

void ClipLibrary::add(AudioClip clip) {
  Entry& e = entries_[clip.id];
  e.file.clear();
  e.failed = false;
  e.silent = false;
  // Voices already playing the replaced clip keep it alive through their own handle.
  e.clip = std::make_shared<const AudioClip>(std::move(clip));
}

std::vector<std::string> ClipLibrary::ids() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [id, e] : entries_) out.push_back(id);
  return out;
}

void ClipLibrary::registerAssetIds(AssetCatalog& catalog) const {
  for (const auto& [id, e] : entries_) catalog.add("clip", id);
}

std::vector<std::string> ClipLibrary::loadAll() {
  std::vector<std::string> failures;
  for (auto& [id, e] : entries_) {
    if (e.clip && !e.silent) continue;
    std::string err;
    if (!load(id, e, true, err)) {
      e.failed = true;
      failures.push_back("clip '" + id + "': " + err);
    }
  }
  return failures;
}

}  // namespace rh
