#pragma once
// The JSON definitions of one kind of asset in one folder ("<id>.json", ids
// may hold sub-folders), each made into its value on first use and kept at a
// stable address, plus values added in code. Shared by the texture, material
// and mesh libraries.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/data/json_reader.h"

namespace rh {

template <class T>
class AssetFolder {
 public:
  // Makes the value from its file's JSON; false with `error` naming the field.
  using Make = std::function<bool(const Json& json, const std::string& id, T& out, std::string& error)>;

  AssetFolder(std::filesystem::path dir, std::string kind, Log* log, Make make)
      : kind_(std::move(kind)), log_(log), make_(std::move(make)) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const fs::path relative = it->path().lexically_relative(dir);
      if (relative.filename().native()[0] == '.') continue;
      if (relative.extension() != ".json") {
        // The asset catalog lists such files too; say early that nothing can be made of this one.
        if (log_) log_->warning("Assets: " + it->path().string() + " is not a " + kind_ + " definition (.json)");
        continue;
      }
      entries_[(relative.parent_path() / relative.stem()).generic_string()].file = it->path();
    }
    if (ec && log_) log_->warning("Assets: cannot read " + dir.string() + ": " + ec.message());
  }

  // Made on first use; nullptr (and one error line per id) when missing or broken.
  T* get(std::string_view id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) {
      if (log_) log_->error("Assets: unknown " + kind_ + " '" + std::string(id) + "'");
      return nullptr;
    }
    Entry& e = it->second;
    if (!e.value && !e.failed) {
      std::string err;
      if (!load(it->first, e, err)) {
        e.failed = true;
        if (log_) log_->error("Assets: " + kind_ + " '" + it->first + "' cannot be made: " + err);
      }
    }
    return e.value.get();
  }

  bool has(std::string_view id) const { return entries_.find(id) != entries_.end(); }

  // Replaces a definition or an earlier value with the same id.
  T& add(const std::string& id, T value) {
    Entry& e = entries_[id];
    e.file.clear();
    e.failed = false;
    e.value = std::make_unique<T>(std::move(value));
    return *e.value;
  }

  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [id, e] : entries_) out.push_back(id);
    return out;
  }

  // Makes every value now; one line per failure.
  std::vector<std::string> loadAll() {
    std::vector<std::string> failures;
    for (auto& [id, e] : entries_) {
      if (e.value || e.failed) {
        if (e.failed) failures.push_back(kind_ + " '" + id + "': cannot be made");
        continue;
      }
      std::string err;
      if (!load(id, e, err)) {
        e.failed = true;
        failures.push_back(kind_ + " '" + id + "': " + err);
      }
    }
    return failures;
  }

 private:
  struct Entry {
    std::filesystem::path file;  // empty for values made in code
    std::unique_ptr<T> value;
    bool failed = false;
  };

  bool load(const std::string& id, Entry& e, std::string& error) {
    Json json;
    std::string err;
    auto value = std::make_unique<T>();
    if (!readJsonFile(e.file, json, err) || !make_(json, id, *value, err)) {
      error = e.file.string() + ": " + err;
      return false;
    }
    e.value = std::move(value);
    return true;
  }

  std::string kind_;
  Log* log_ = nullptr;
  Make make_;
  std::map<std::string, Entry, std::less<>> entries_;
};

// Reads asset definitions: no object references; asset ids are checked by `exists` when given.
class DefinitionReadContext final : public ReadContext {
 public:
  using Exists = std::function<bool(std::string_view kind, std::string_view id)>;
  explicit DefinitionReadContext(Exists exists = {}) : exists_(std::move(exists)) {}
  GameObject* resolveObject(const Json&) override { return nullptr; }
  bool assetExists(std::string_view kind, std::string_view id) override { return !exists_ || exists_(kind, id); }
  void error(std::string message) override { message_ = std::move(message); }

 private:
  Exists exists_;
  std::string message_;
};

}  // namespace rh
