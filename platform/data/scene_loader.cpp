#include "platform/data/scene_loader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/data/assets.h"
#include "platform/data/binding.h"
#include "platform/data/json_reader.h"
#include "platform/data/placement.h"

namespace rh {

namespace fs = std::filesystem;

// ---- what a file says, checked for shape, names and types ----

namespace {

struct FileDesc;

struct ComponentDesc {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  Json fields;  // an object, or null
};

struct OverrideDesc {
  std::string path;                // below the instance root; "" = the root
  std::vector<std::string> parts;  // path split at '/'
  const TypeInfo* type = nullptr;
  Json fields;
};

struct PlaceDesc {
  Json spline;
  float distance = 0;
  Vec3 offset{0, 0, 0};
  bool align = true;
};

struct ObjectDesc {
  std::string name;  // a prefab instance without one takes the prefab root's
  std::string path;  // from the file's root, for messages and references
  std::string tag;
  bool hasTag = false;
  bool active = true;
  bool hasActive = false;
  std::string id;
  Json transform;  // an object, or null
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  std::shared_ptr<const FileDesc> prefab;
  std::vector<OverrideDesc> overrides;
  std::optional<PlaceDesc> place;
};

struct FileDesc {
  std::string label;  // "scenes/x.json", relative to the assets folder when inside it
  std::vector<ObjectDesc> roots;
  size_t objectCount = 0;
  int prefabDepth = 0;  // levels of prefabs inside this file, 0 = none
};

std::string join(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

std::string labelFor(const fs::path& file, const fs::path& assetsDir) {
  if (!assetsDir.empty()) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(assetsDir, ec);
    const fs::path f = fs::weakly_canonical(file, ec);
    if (!ec) {
      const fs::path rel = f.lexically_relative(a);
      if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    }
  }
  return file.generic_string();
}

std::string fieldList(const TypeInfo& type) {
  std::string out;
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const auto& f : t->fields) out += (out.empty() ? "" : ", ") + f.name;
  return out.empty() ? std::string("no fields") : out;
}

// Reads offsets and other plain values that hold no references or assets.
class PlainContext final : public ReadContext {
 public:
  GameObject* resolveObject(const Json&) override { return nullptr; }
  void error(std::string) override {}
};

class Parser {
 public:
  Parser(Registry& registry, fs::path assetsDir) : registry_(registry), assetsDir_(std::move(assetsDir)) {
    transform_ = registry_.find(std::type_index(typeid(Transform)));
  }

  std::shared_ptr<const FileDesc> document(const Json& doc, std::string label, bool prefab) {
    auto file = std::make_shared<FileDesc>();
    file->label = std::move(label);
    File f{*file, {}};
    if (!doc.is_object()) return failFile(f, "expected an object {\"objects\": [...]}, got " + std::string(doc.type_name()));
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects") return failFile(f, "unknown key '" + it.key() + "' (a file holds only \"objects\")");
    if (!doc.contains("objects") || !doc["objects"].is_array()) return failFile(f, "\"objects\" must be a list");
    const Json& objects = doc["objects"];
    if (prefab && objects.size() != 1)
      return failFile(f, "a prefab holds exactly one root object, found " + std::to_string(objects.size()));
    file->roots.resize(objects.size());
    stack_.push_back(file->label);
    bool ok = true;
    for (size_t i = 0; ok && i < objects.size(); ++i)
      ok = object(objects[i], file->roots[i], "", "objects[" + std::to_string(i) + "]", f);
    stack_.pop_back();
    return ok ? file : nullptr;
  }

  std::shared_ptr<const FileDesc> file(const fs::path& path, std::string label, bool prefab) {
    Json doc;
    std::string e;
    if (!readJsonFile(path, doc, e)) {
      fail(label + ": " + e);
      return nullptr;
    }
    return document(doc, std::move(label), prefab);
  }

  const std::string& error() const { return error_; }

 private:
  struct File {
    FileDesc& spec;
    std::unordered_map<std::string, std::string> ids;  // id → object path
  };

  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  std::nullptr_t failFile(File& f, const std::string& message) {
    fail(f.spec.label + ": " + message);
    return nullptr;
  }
  bool failAt(File& f, const std::string& where, const std::string& message) {
    return fail(f.spec.label + ": " + where + ": " + message);
  }

  static bool isName(const Json& j) {
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    return !s.empty() && s.find('/') == std::string::npos && s[0] != '#';
  }

  // Field names of `type` present in `fields`; the values are checked when staged.
  bool fieldNames(File& f, const std::string& where, const TypeInfo& type, const Json& fields) {
    if (!fields.is_object()) return failAt(f, where, type.name + ": \"fields\" must be an object");
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (!type.findField(it.key()))
        return failAt(f, where, type.name + "." + it.key() + ": unknown field (" + type.name + " has " + fieldList(type) + ")");
    return true;
  }

  const TypeInfo* componentType(File& f, const std::string& where, const Json& j, bool allowTransform) {
    if (!j.is_string()) {
      failAt(f, where, "the component type must be a string");
      return nullptr;
    }
    const std::string& name = j.get_ref<const std::string&>();
    const TypeInfo* type = registry_.find(name);
    if (!type) {
      failAt(f, where, "unknown type '" + name + "'");
      return nullptr;
    }
    if (type == transform_ && !allowTransform) {
      failAt(f, where, "every object has a Transform; give its values in \"transform\"");
      return nullptr;
    }
    if (type != transform_ && !type->create && !allowTransform) {
      failAt(f, where, "type '" + name + "' cannot be created (abstract or not default-constructible)");
      return nullptr;
    }
    return type;
  }

  bool components(File& f, const std::string& path, const Json& list, std::vector<ComponentDesc>& out) {
    if (!list.is_array()) return failAt(f, path, "\"components\" must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = path + ": components[" + std::to_string(i) + "]";
      const Json& c = list[i];
      if (!c.is_object()) return failAt(f, where, "expected an object {\"type\", \"enabled\", \"fields\"}");
      for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
          return failAt(f, where, "unknown key '" + it.key() + "'");
      if (!c.contains("type")) return failAt(f, where, "a component needs a \"type\"");
      ComponentDesc spec;
      spec.type = componentType(f, where, c["type"], false);
      if (!spec.type) return false;
      if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean()) return failAt(f, path, spec.type->name + ".enabled: expected true or false");
        spec.enabled = c["enabled"].get<bool>();
      }
      if (c.contains("fields")) {
        if (!fieldNames(f, path, *spec.type, c["fields"])) return false;
        spec.fields = c["fields"];
      }
      out.push_back(std::move(spec));
    }
    return true;
  }

  bool overrides(File& f, const std::string& path, const Json& list, std::vector<OverrideDesc>& out) {
    if (!list.is_array()) return failAt(f, path, "\"overrides\" must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = path + ": overrides[" + std::to_string(i) + "]";
      const Json& o = list[i];
      if (!o.is_object()) return failAt(f, where, "expected an object {\"path\", \"component\", \"fields\"}");
      for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key() != "path" && it.key() != "component" && it.key() != "fields")
          return failAt(f, where, "unknown key '" + it.key() + "'");
      OverrideDesc spec;
      if (o.contains("path")) {
        if (!o["path"].is_string()) return failAt(f, where, "\"path\" must be a string");
        spec.path = o["path"].get<std::string>();
        for (size_t start = 0; !spec.path.empty() && start <= spec.path.size();) {
          const size_t slash = std::min(spec.path.find('/', start), spec.path.size());
          if (slash == start) return failAt(f, where, "empty name in path '" + spec.path + "'");
          spec.parts.push_back(spec.path.substr(start, slash - start));
          start = slash + 1;
        }
      }
      if (!o.contains("component") || !o.contains("fields"))
        return failAt(f, where, "an override needs \"component\" and \"fields\"");
      spec.type = componentType(f, where, o["component"], true);
      if (!spec.type) return false;
      const std::string target = spec.path.empty() ? path : path + "/" + spec.path;
      if (!fieldNames(f, target, *spec.type, o["fields"])) return false;
      spec.fields = o["fields"];
      out.push_back(std::move(spec));
    }
    return true;
  }

  bool placement(File& f, const std::string& path, const Json& j, std::optional<PlaceDesc>& out) {
    if (!j.is_object()) return failAt(f, path, "placeAlong: expected {\"spline\", \"distance\", \"offset\", \"align\"}");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "spline" && it.key() != "distance" && it.key() != "offset" && it.key() != "align")
        return failAt(f, path, "placeAlong: unknown key '" + it.key() + "'");
    PlaceDesc p;
    if (!j.contains("spline") || !j["spline"].is_string() || j["spline"].get_ref<const std::string&>().empty())
      return failAt(f, path, "placeAlong.spline: expected the path of the spline's object");
    p.spline = j["spline"];
    if (!j.contains("distance")) return failAt(f, path, "placeAlong.distance: missing");
    PlainContext plain;
    std::string e;
    if (!Codec<float>::read(j["distance"], p.distance, plain, e)) return failAt(f, path, "placeAlong.distance: " + e);
    if (!std::isfinite(p.distance)) return failAt(f, path, "placeAlong.distance: out of range");
    if (j.contains("offset") && !Codec<Vec3>::read(j["offset"], p.offset, plain, e))
      return failAt(f, path, "placeAlong.offset: " + e);
    if (j.contains("offset") && !isFinite(p.offset)) return failAt(f, path, "placeAlong.offset: out of range");
    if (j.contains("align") && !Codec<bool>::read(j["align"], p.align, plain, e))
      return failAt(f, path, "placeAlong.align: " + e);
    out = p;
    return true;
  }

  std::shared_ptr<const FileDesc> prefab(File& f, const std::string& where, const Json& j) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) {
      failAt(f, where, "\"prefab\" must be the path of a prefab file");
      return nullptr;
    }
    const std::string& written = j.get_ref<const std::string&>();
    const fs::path rel = fs::path(written).lexically_normal();
    bool escapes = rel.is_absolute() || rel.has_root_name();
    for (const auto& part : rel) escapes = escapes || part == "..";
    if (escapes) {
      failAt(f, where, "prefab '" + written + "' must be a path inside the assets folder");
      return nullptr;
    }
    const std::string key = rel.generic_string();
    for (size_t i = 0; i < stack_.size(); ++i)
      if (stack_[i] == key) {
        std::string cycle;
        for (size_t k = i; k < stack_.size(); ++k) cycle += stack_[k] + " -> ";
        failAt(f, where, "prefab cycle: " + cycle + key);
        return nullptr;
      }
    // stack_ holds the outermost file too, so its size is this prefab's level.
    const auto tooDeep = [&](int below) {
      if (int(stack_.size()) + below <= kMaxPrefabDepth) return false;
      failAt(f, where, "prefab '" + key + "' is nested more than " + std::to_string(kMaxPrefabDepth) + " deep");
      return true;
    };
    if (tooDeep(0)) return nullptr;
    if (auto it = cache_.find(key); it != cache_.end()) {
      // A prefab read before, at a shallower level, may reach too deep here.
      if (tooDeep(it->second->prefabDepth)) return nullptr;
      f.spec.prefabDepth = std::max(f.spec.prefabDepth, 1 + it->second->prefabDepth);
      return it->second;
    }
    const fs::path file = assetsDir_ / rel;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      failAt(f, where, "prefab '" + key + "' not found");
      return nullptr;
    }
    auto spec = this->file(file, key, true);
    if (!spec) {
      error_ += " (used by " + f.spec.label + ": " + where + ")";
      return nullptr;
    }
    cache_[key] = spec;
    f.spec.prefabDepth = std::max(f.spec.prefabDepth, 1 + spec->prefabDepth);
    return spec;
  }

  bool object(const Json& j, ObjectDesc& o, const std::string& parentPath, const std::string& where, File& f) {
    if (!j.is_object()) return failAt(f, where, "expected an object, got " + std::string(j.type_name()));
    const bool isInstance = j.contains("prefab");
    if (j.contains("name")) {
      if (!isName(j["name"]))
        return failAt(f, where, "\"name\" must be a non-empty string without '/' that does not start with '#'");
      o.name = j["name"].get<std::string>();
    } else if (!isInstance) {
      return failAt(f, where, "an object needs a \"name\"");
    }
    if (isInstance) {
      const std::string at = o.name.empty() ? where : join(parentPath, o.name);
      o.prefab = prefab(f, at, j["prefab"]);
      if (!o.prefab) return false;
      if (o.name.empty()) o.name = o.prefab->roots[0].name;
    }
    o.path = join(parentPath, o.name);
    const std::string& path = o.path;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const bool known = k == "name" || k == "tag" || k == "active" || k == "id" || k == "transform" ||
                         k == "components" || k == "children" || k == "placeAlong" ||
                         (isInstance && (k == "prefab" || k == "overrides"));
      if (!known) {
        if (k == "overrides") return failAt(f, path, "\"overrides\" belong to a prefab instance");
        return failAt(f, path, "unknown key '" + k + "'");
      }
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string() || j["tag"].get_ref<const std::string&>().empty())
        return failAt(f, path, "\"tag\" must be a non-empty string");
      o.tag = j["tag"].get<std::string>();
      o.hasTag = true;
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) return failAt(f, path, "\"active\" must be true or false");
      o.active = j["active"].get<bool>();
      o.hasActive = true;
    }
    if (j.contains("id")) {
      if (!j["id"].is_string() || j["id"].get_ref<const std::string&>().empty())
        return failAt(f, path, "\"id\" must be a non-empty string");
      o.id = j["id"].get<std::string>();
      if (auto [prev, fresh] = f.ids.emplace(o.id, path); !fresh)
        return failAt(f, path, "id '" + o.id + "' is already used by " + prev->second);
    }
    if (j.contains("transform")) {
      const Json& t = j["transform"];
      if (!transform_) return failAt(f, path, "the Transform type is not registered");
      if (!t.is_object()) return failAt(f, path, "\"transform\" must be an object");
      if (!fieldNames(f, path, *transform_, t)) return false;
      o.transform = t;
    }
    if (j.contains("components") && !components(f, path, j["components"], o.components)) return false;
    if (j.contains("overrides") && !overrides(f, path, j["overrides"], o.overrides)) return false;
    if (j.contains("placeAlong") && !placement(f, path, j["placeAlong"], o.place)) return false;
    f.spec.objectCount += isInstance ? o.prefab->objectCount : 1;
    if (f.spec.objectCount > kMaxSceneObjects)
      return failAt(f, path, "more than " + std::to_string(kMaxSceneObjects) + " objects");
    if (j.contains("children")) {
      const Json& kids = j["children"];
      if (!kids.is_array()) return failAt(f, path, "\"children\" must be a list");
      o.children.resize(kids.size());
      for (size_t i = 0; i < kids.size(); ++i)
        if (!object(kids[i], o.children[i], path, path + ": children[" + std::to_string(i) + "]", f)) return false;
    }
    return true;
  }

  Registry& registry_;
  fs::path assetsDir_;
  const TypeInfo* transform_ = nullptr;
  std::map<std::string, std::shared_ptr<const FileDesc>> cache_;
  std::vector<std::string> stack_;  // files being read, outermost first
  std::string error_;
};

// ---- building objects from a spec (staging copy or the real world) ----

// One file's naming: its roots, ids and (built on first use) object paths.
struct Scope {
  const FileDesc* file = nullptr;
  std::string note;  // where this prefab copy sits, for messages
  std::vector<std::pair<const std::string*, GameObject*>> roots;
  std::unordered_map<std::string, GameObject*> ids;
  bool indexed = false;
  std::unordered_map<std::string, std::pair<GameObject*, int>> paths;  // first match, matches
};

class Build;

class LoadContext final : public ReadContext {
 public:
  LoadContext(Build& build, const AssetCatalog* assets) : build_(build), assets_(assets) {}

  void begin(Scope& scope, const std::string& file, const std::string& objectPath, const std::string& type,
             const std::string& field) {
    scope_ = &scope;
    file_ = &file;
    objectPath_ = &objectPath;
    type_ = &type;
    field_ = &field;
    detail_.clear();
    error_.clear();
  }
  GameObject* resolveObject(const Json& ref) override;
  bool assetExists(std::string_view kind, std::string_view id) override { return !assets_ || assets_->has(kind, id); }
  void error(std::string message) override {
    if (!error_.empty()) return;
    // The binder says "field 'X': ..."; the field is already in the prefix.
    const std::string own = "field '" + *field_ + "': ";
    if (message.rfind(own, 0) == 0) message.erase(0, own.size());
    error_ = *file_ + ": " + *objectPath_ + ": " + *type_ + "." + *field_ +
             (!message.empty() && message[0] == '[' ? "" : ": ") + message;
    if (!detail_.empty()) error_ += ": " + detail_;
    error_ += scope_->note;
  }
  std::string_view currentPath() const override { return objectPath_ ? std::string_view(*objectPath_) : std::string_view(); }
  // The message of a read that failed; reads that fail without saying why still get one.
  std::string takeError() {
    if (error_.empty()) error("invalid value");
    return error_;
  }

 private:
  Build& build_;
  const AssetCatalog* assets_;
  Scope* scope_ = nullptr;
  const std::string* file_ = nullptr;
  const std::string* objectPath_ = nullptr;
  const std::string* type_ = nullptr;
  const std::string* field_ = nullptr;
  std::string detail_;
  std::string error_;
};

class Build {
 public:
  Build(World& world, const TypeInfo& transformType, const AssetCatalog* assets, bool live)
      : world_(world), transform_(transformType), ctx_(*this, assets), live_(live) {}

  bool run(const FileDesc& file, GameObject* parent, std::string& error) {
    parent_ = parent;
    Scope& scope = newScope(file, "");
    for (const ObjectDesc& spec : file.roots) {
      GameObject* o = create(spec, parent, scope);
      if (!o) break;
      roots_.push_back(o);
      scope.roots.emplace_back(&spec.name, o);
    }
    if (error_.empty()) applyFields();
    if (error_.empty()) resolvePlacements();
    if (!error_.empty()) {
      error = error_;
      if (live_)
        // Destroying inside a batch would free components the batch still
        // holds: park the copies inactive and let the frame end remove them.
        for (GameObject* r : made_) {
          r->setActive(false);
          world_.destroy(r);
        }
      roots_.clear();
      placements_.clear();
      return false;
    }
    return true;
  }

  const std::vector<GameObject*>& roots() const { return roots_; }
  std::vector<PlacementRequest>& placements() { return placements_; }

  GameObject* resolve(Scope& scope, const std::string& ref, std::string& detail) {
    if (ref.empty()) {
      detail = "an empty path names no object";
      return nullptr;
    }
    if (ref[0] == '#') {
      auto it = scope.ids.find(ref.substr(1));
      if (it == scope.ids.end()) detail = "no object has the id '" + ref.substr(1) + "'";
      return it == scope.ids.end() ? nullptr : it->second;
    }
    if (!scope.indexed) {
      scope.indexed = true;
      for (auto& [name, o] : scope.roots) index(scope, *name, *o);
    }
    auto it = scope.paths.find(ref);
    if (it == scope.paths.end()) {
      detail = "no object has that path";
      return nullptr;
    }
    if (it->second.second > 1) {
      detail = "the path is ambiguous: " + std::to_string(it->second.second) + " objects have it";
      return nullptr;
    }
    return it->second.first;
  }

 private:
  struct PendingFields {
    Component* component;
    const TypeInfo* type;
    const Json* fields;
    Scope* scope;
    std::string objectPath;
  };
  struct PendingPlace {
    GameObject* object;
    const PlaceDesc* spec;
    Scope* scope;
    const std::string* objectPath;
  };

  Scope& newScope(const FileDesc& file, std::string note) {
    scopes_.push_back(std::make_unique<Scope>());
    scopes_.back()->file = &file;
    scopes_.back()->note = std::move(note);
    return *scopes_.back();
  }

  static void index(Scope& scope, const std::string& path, GameObject& o) {
    auto& entry = scope.paths[path];
    if (!entry.first) entry.first = &o;
    ++entry.second;
    for (GameObject* child : o.children()) index(scope, path + "/" + child->name(), *child);
  }

  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  bool readFields(Component& c, const TypeInfo& type, const Json& fields, Scope& scope, const std::string& objectPath) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const FieldInfo* f = type.findField(it.key());
      if (!f) return fail(scope.file->label + ": " + objectPath + ": " + type.name + "." + it.key() + ": unknown field");
      ctx_.begin(scope, scope.file->label, objectPath, type.name, it.key());
      if (!f->read(c, it.value(), ctx_)) return fail(ctx_.takeError());
    }
    return true;
  }

  // Instance-relative path → the one object it names below `root`.
  GameObject* findBelow(GameObject& root, const OverrideDesc& ov, Scope& scope, const std::string& instancePath) {
    GameObject* at = &root;
    for (const std::string& part : ov.parts) {
      GameObject* next = nullptr;
      int matches = 0;
      for (GameObject* child : at->children())
        if (child->name() == part) {
          next = next ? next : child;
          ++matches;
        }
      if (matches != 1) {
        fail(scope.file->label + ": " + instancePath + ": override path '" + ov.path + "': " +
             (matches == 0 ? "no object '" + part + "' under " + at->name()
                           : std::to_string(matches) + " objects named '" + part + "' under " + at->name()) +
             scope.note);
        return nullptr;
      }
      at = next;
    }
    return at;
  }

  void addComponents(GameObject& o, const ObjectDesc& spec, Scope& scope) {
    for (const ComponentDesc& cs : spec.components) {
      Component* c = o.addComponent(*cs.type);
      checks_.push_back({c, &scope, spec.path});
      if (!cs.enabled) c->setEnabled(false);
      if (!cs.fields.is_null()) pending_.push_back({c, cs.type, &cs.fields, &scope, spec.path});
    }
  }

  bool applyTransform(GameObject& o, const Json& transform, Scope& scope, const std::string& objectPath) {
    if (transform.is_null()) return true;
    return readFields(o.transform(), transform_, transform, scope, objectPath);
  }

  GameObject* create(const ObjectDesc& spec, GameObject* parent, Scope& scope) {
    GameObject* o = nullptr;
    if (spec.prefab) {
      const ObjectDesc& root = spec.prefab->roots[0];
      Scope& inner = newScope(*spec.prefab, " (in the prefab copy at " + scope.file->label + ": " + spec.path + ")");
      o = create(root, parent, inner);
      if (!o) return nullptr;
      inner.roots.emplace_back(&root.name, o);
      o->setName(spec.name);
      if (spec.hasTag) o->setTag(spec.tag);
      if (!applyTransform(*o, spec.transform, scope, spec.path)) return nullptr;
      for (const OverrideDesc& ov : spec.overrides) {
        GameObject* target = findBelow(*o, ov, scope, spec.path);
        if (!target) return nullptr;
        const std::string targetPath = ov.path.empty() ? spec.path : spec.path + "/" + ov.path;
        Component* c = nullptr;
        if (ov.type == &transform_) {
          c = &target->transform();
        } else {
          for (const auto& existing : target->components())
            if (existing->typeInfo() && existing->typeInfo()->isA(*ov.type)) {
              c = existing.get();
              break;
            }
        }
        if (!c) {
          fail(scope.file->label + ": " + targetPath + ": override: the object has no " + ov.type->name + scope.note);
          return nullptr;
        }
        pending_.push_back({c, ov.type, &ov.fields, &scope, targetPath});
      }
    } else {
      o = world_.create(spec.name, parent);
      if (parent == parent_) made_.push_back(o);
      if (spec.hasTag) o->setTag(spec.tag);
      if (!applyTransform(*o, spec.transform, scope, spec.path)) return nullptr;
    }
    addComponents(*o, spec, scope);
    if (!spec.id.empty()) scope.ids[spec.id] = o;
    if (spec.place) places_.push_back({o, &*spec.place, &scope, &spec.path});
    for (const ObjectDesc& child : spec.children)
      if (!create(child, o, scope)) return nullptr;
    // Last, so a prefab copy's own flag wins over its root's.
    if (spec.hasActive || !spec.prefab) o->setActive(spec.active);
    return o;
  }

  void applyFields() {
    for (const PendingFields& p : pending_)
      if (!readFields(*p.component, *p.type, *p.fields, *p.scope, p.objectPath)) return;
    for (const PendingCheck& p : checks_)
      for (const TypeInfo* t = p.component->typeInfo(); t; t = t->base)
        if (t->check)
          if (std::string problem = t->check(*p.component); !problem.empty()) {
            fail(p.scope->file->label + ": " + p.objectPath + ": " + t->name + "." + problem);
            return;
          }
  }

  void resolvePlacements() {
    static const std::string kPlace = "placeAlong";
    static const std::string kSpline = "spline";
    for (const PendingPlace& p : places_) {
      ctx_.begin(*p.scope, p.scope->file->label, *p.objectPath, kPlace, kSpline);
      GameObject* spline = ctx_.resolveObject(p.spec->spline);
      if (!spline) {
        ctx_.error("'" + p.spec->spline.get<std::string>() + "' is not an object of this file");
        fail(ctx_.takeError());
        return;
      }
      if (!live_) continue;
      PlacementRequest r;
      r.object = p.object;
      r.spline = spline->path();
      r.splineObject = spline;
      r.distance = p.spec->distance;
      r.offset = p.spec->offset;
      r.align = p.spec->align;
      r.where = p.scope->file->label + ": " + p.object->path();
      placements_.push_back(std::move(r));
    }
  }

  World& world_;
  const TypeInfo& transform_;
  LoadContext ctx_;
  bool live_;
  std::vector<std::unique_ptr<Scope>> scopes_;
  std::vector<PendingFields> pending_;
  struct PendingCheck {
    Component* component;
    Scope* scope;
    std::string objectPath;
  };
  std::vector<PendingCheck> checks_;
  std::vector<PendingPlace> places_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> made_;  // every top-level object made, finished or not
  std::vector<PlacementRequest> placements_;
  std::string error_;
};

GameObject* LoadContext::resolveObject(const Json& ref) {
  detail_.clear();
  if (ref.is_null()) return nullptr;
  if (!ref.is_string()) {
    detail_ = "expected an object path or \"#id\"";
    return nullptr;
  }
  return build_.resolve(*scope_, ref.get_ref<const std::string&>(), detail_);
}

Registry& registryOf(const SceneLoadOptions& options) {
  return options.registry ? *options.registry : Registry::instance();
}

const AssetCatalog* catalogOf(Engine& engine, const SceneLoadOptions& options) {
  return options.assets ? options.assets : engine.service<AssetCatalog>();
}

}  // namespace

// ---- prepared files ----

struct PreparedSceneFile::Data {
  std::shared_ptr<const FileDesc> spec;
  const TypeInfo* transformType = nullptr;
  SceneLoadOptions options;
};

PreparedSceneFile::PreparedSceneFile(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
PreparedSceneFile::~PreparedSceneFile() = default;

size_t PreparedSceneFile::objectCount() const { return data_->spec->objectCount; }

bool PreparedSceneFile::instantiate(Engine& engine, std::string& error) {
  return instantiateUnder(engine, nullptr, nullptr, error);
}

bool PreparedSceneFile::instantiateUnder(Engine& engine, GameObject* parent, std::vector<GameObject*>* roots,
                                         std::string& error) {
  World& world = engine.world();
  Build build(world, *data_->transformType, catalogOf(engine, data_->options), true);
  world.beginBatch();
  const bool ok = build.run(*data_->spec, parent, error);
  if (ok && !build.placements().empty()) {
    if (auto* queue = engine.service<PlacementQueue>()) {
      for (PlacementRequest& r : build.placements()) queue->push(std::move(r));
      queue->resolvePending(engine.log());
    } else {
      engine.log().error(data_->spec->label + ": " + std::to_string(build.placements().size()) +
                         " placeAlong request(s) but no PlacementQueue service is installed");
    }
  }
  world.endBatch();
  if (ok && roots) *roots = build.roots();
  return ok;
}

namespace {

std::unique_ptr<PreparedSceneFile> prepare(Engine& engine, const std::function<std::shared_ptr<const FileDesc>(Parser&)>& read,
                                           const SceneLoadOptions& options, std::string& error) {
  Registry& registry = registryOf(options);
  registerCoreTypes(registry);
  Parser parser(registry, options.assetsDir);
  auto spec = read(parser);
  if (!spec) {
    error = parser.error().empty() ? std::string("cannot read the file") : parser.error();
    return nullptr;
  }
  auto data = std::make_shared<PreparedSceneFile::Data>();
  data->spec = std::move(spec);
  data->transformType = registry.find(std::type_index(typeid(Transform)));
  data->options = options;
  // The staging copy lives in a world of its own inside a batch that never
  // ends, so no hook of any component runs; it goes away with the world.
  {
    World staging(engine);
    staging.beginBatch();
    Build build(staging, *data->transformType, catalogOf(engine, options), false);
    if (!build.run(*data->spec, nullptr, error)) return nullptr;
  }
  return std::make_unique<PreparedSceneFile>(std::move(data));
}

SceneLoadOptions withAssetsDir(const fs::path& file, const SceneLoadOptions& options) {
  SceneLoadOptions o = options;
  if (o.assetsDir.empty()) o.assetsDir = file.parent_path().parent_path();
  return o;
}

std::unique_ptr<PreparedSceneFile> prepareFile(Engine& engine, const fs::path& file, bool prefab, std::string& error,
                                               const SceneLoadOptions& options) {
  const SceneLoadOptions o = withAssetsDir(file, options);
  return prepare(
      engine, [&](Parser& p) { return p.file(file, labelFor(file, o.assetsDir), prefab); }, o, error);
}

}  // namespace

std::unique_ptr<PreparedSceneFile> prepareSceneFile(Engine& engine, const fs::path& file, std::string& error,
                                                    const SceneLoadOptions& options) {
  return prepareFile(engine, file, false, error, options);
}

std::unique_ptr<PreparedSceneFile> preparePrefabFile(Engine& engine, const fs::path& file, std::string& error,
                                                     const SceneLoadOptions& options) {
  return prepareFile(engine, file, true, error, options);
}

std::unique_ptr<PreparedSceneFile> prepareSceneJson(Engine& engine, std::string_view text, std::string_view label,
                                                    std::string& error, const SceneLoadOptions& options) {
  Json doc;
  std::string e;
  if (!readJsonString(text, doc, e)) {
    error = std::string(label) + ": " + e;
    return nullptr;
  }
  return prepare(
      engine, [&](Parser& p) { return p.document(doc, std::string(label), false); }, options, error);
}

ScenePrepareFn makeScenePreparer(fs::path assetsDir) {
  return [assetsDir](const SceneEntry& entry, std::string& error) -> std::unique_ptr<PreparedScene> {
    if (!Engine::hasCurrent()) {
      error = "no engine is running";
      return nullptr;
    }
    SceneLoadOptions options;
    options.assetsDir = assetsDir;
    return prepareSceneFile(Engine::current(), assetsDir / entry.file, error, options);
  };
}

bool loadSceneFile(Engine& engine, const fs::path& file, std::string& error, const SceneLoadOptions& options) {
  auto prepared = prepareSceneFile(engine, file, error, options);
  return prepared && prepared->instantiate(engine, error);
}

bool loadSceneJson(Engine& engine, std::string_view text, std::string& error, const SceneLoadOptions& options,
                   std::string_view label) {
  auto prepared = prepareSceneJson(engine, text, label, error, options);
  return prepared && prepared->instantiate(engine, error);
}

GameObject* instantiatePrefab(Engine& engine, const fs::path& file, GameObject* parent, std::string& error,
                              const SceneLoadOptions& options) {
  auto prepared = preparePrefabFile(engine, file, error, options);
  std::vector<GameObject*> roots;
  if (!prepared || !prepared->instantiateUnder(engine, parent, &roots, error)) return nullptr;
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace rh
