#include "platform/data/scene_loader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <system_error>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/type_info.h"
#include "platform/data/assets.h"
#include "platform/data/binding.h"
#include "platform/data/json_reader.h"
#include "platform/data/placement.h"
#include "platform/core/world_internal.h"

namespace rh {

namespace fs = std::filesystem;

// ---- what a file says, checked for shape, names and types ----

namespace {

struct FileDesc;

// Stands for "no parent" in a layout, and for failure where a function returns a node.
constexpr uint32_t kNoNode = std::numeric_limits<uint32_t>::max();

// Values point into the file's document (FileDesc::doc), which outlives them.
// A field a file sets, found in its type's table once, when the file is read.
struct FieldValue {
  const FieldInfo* field = nullptr;
  const std::string* name = nullptr;  // the key as written
  const Json* value = nullptr;
};
using FieldValues = std::vector<FieldValue>;

// One component to add. Its type has passed componentType, so it is known to the registry and can
// be created.
struct ComponentDesc {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  FieldValues fields;
};

// A change to one object inside a prefab copy. It sets fields of one component, the active flag,
// or both; type stays null when the flag is all it sets.
struct OverrideDesc {
  std::string path;        // below the instance root; "" = the root
  std::string targetPath;  // from the file's root, for messages
  const TypeInfo* type = nullptr;
  FieldValues fields;
  uint32_t target = 0;     // node in the prefab's layout (0 = its root)
  int component = -1;      // index among the target's components; -1 = its Transform
  int active = -1;         // -1 as the prefab has it, else the object's own active flag
};

struct PlaceDesc {
  std::string spline;
  float distance = 0;
  Vec3 offset{0, 0, 0};
  bool align = true;
};

// One object as written, with its children. hasTag and hasActive tell a written value from the
// default, because a prefab instance that leaves them out must keep what the prefab's root has.
struct ObjectDesc {
  std::string name;  // a prefab instance without one takes the prefab root's
  std::string path;  // from the file's root, for messages and references
  std::string tag;
  bool hasTag = false;
  bool active = true;
  bool hasActive = false;
  std::string id;
  FieldValues transform;
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  // Shared by the instances of the same prefab, and keeps alive the names and JSON values that
  // layouts and field lists point to.
  std::shared_ptr<const FileDesc> prefab;
  std::vector<OverrideDesc> overrides;
  std::optional<PlaceDesc> place;
};

// The objects one build of a file makes, in the order it makes them (prefab
// copies expanded), with the names references use. A reference resolves to a
// node here before any object exists, so both the checks and the build find
// their targets with one lookup and no object paths are rebuilt per load.
struct LayoutNode {
  // Points at the name in an ObjectDesc, here or in a prefab. That works because lists of objects
  // are sized once, before their entries are read, and never grow afterwards.
  const std::string* name = nullptr;  // as references in this file see it
  uint32_t parent = kNoNode;
  uint32_t firstType = 0;  // its components' types, in the order they are added: types[firstType, +typeCount)
  uint32_t typeCount = 0;
};

struct FileLayout {
  std::vector<LayoutNode> nodes;
  std::vector<const TypeInfo*> types;
  std::span<const TypeInfo* const> typesOf(uint32_t node) const {
    return {types.data() + nodes[node].firstType, nodes[node].typeCount};
  }
  std::unordered_map<std::string, std::pair<uint32_t, uint32_t>> paths;  // path → first node, how many have it
  std::unordered_map<std::string, uint32_t> ids;                         // this file's own ids only
};

// A file after reading. Field values point into doc and layout names into roots, so it is filled
// in place behind a shared pointer and handed out as const.
struct FileDesc {
  std::string label;  // "scenes/x.json", relative to the assets folder when inside it
  Json doc;
  std::vector<ObjectDesc> roots;
  // Counts prefab copies in full, so it equals the number of layout nodes.
  size_t objectCount = 0;
  int prefabDepth = 0;  // levels of prefabs inside this file, 0 = none
  bool worldPoses = false;  // sets a world-space Transform field somewhere, prefabs included
  FileLayout layout;
};

std::string join(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// With assets in /game/assets, the file /game/assets/scenes/a.json becomes "scenes/a.json". A file
// outside the folder would give a path starting with "..", so it keeps its path as given. The
// short form matters beyond messages: it is compared with prefab keys to find cycles.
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

// World-space Transform fields read the parent's pose as built so far (and
// are refused under a zero-scale parent); local ones depend on nothing else.
bool setsWorldPose(const FieldValues& transform) {
  for (const FieldValue& f : transform)
    if (*f.name == "position" || *f.name == "rotation" || *f.name == "eulerAngles") return true;
  return false;
}

// Lists the type's own fields first, then those of its bases, for the message about an unknown
// field.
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

// Appends the nodes of one object and what is below it: the object, the rest of its prefab copy,
// then the children written on it. An instance that starts at node 5 with a prefab of three nodes
// takes 5, 6 and 7, and its first own child gets 8. Build::create hands out numbers in the same
// order.
void addLayout(FileLayout& out, const ObjectDesc& spec, uint32_t parent) {
  const uint32_t node = uint32_t(out.nodes.size());
  const auto addTypes = [&](LayoutNode& n, std::span<const TypeInfo* const> inherited) {
    n.firstType = uint32_t(out.types.size());
    out.types.insert(out.types.end(), inherited.begin(), inherited.end());
    for (const ComponentDesc& c : spec.components) out.types.push_back(c.type);
    n.typeCount = uint32_t(out.types.size()) - n.firstType;
  };
  if (spec.prefab) {
    // The copy's root carries the prefab root's components and then the
    // instance's own; the rest of the copy is the prefab's layout, shifted.
    const FileLayout& inner = spec.prefab->layout;
    for (uint32_t i = 0; i < inner.nodes.size(); ++i) {
      LayoutNode n = inner.nodes[i];
      // Parents inside the prefab are numbered from its root, so they move by the copy's start:
      // parent 2 in a copy at node 5 becomes 7. The copy's root hangs under the instance's parent
      // instead.
      n.parent = i == 0 ? parent : n.parent + node;
      if (i == 0) {
        // References in this file use the name the instance goes by, not the one in the prefab
        // file.
        n.name = &spec.name;
        addTypes(n, inner.typesOf(0));
      } else {
        // firstType is an index into this layout's own list, so the prefab's types are copied over
        // and the index is set anew.
        n.firstType = uint32_t(out.types.size());
        const auto own = inner.typesOf(i);
        out.types.insert(out.types.end(), own.begin(), own.end());
      }
      out.nodes.push_back(n);
    }
  } else {
    LayoutNode n;
    n.name = &spec.name;
    n.parent = parent;
    addTypes(n, {});
    out.nodes.push_back(n);
  }
  // Ids inside a prefab are not carried over, so two copies of one prefab do not clash and "#id"
  // reaches only what this file wrote. For an instance, the id names the copy's root.
  if (!spec.id.empty()) out.ids.emplace(spec.id, node);
  for (const ObjectDesc& child : spec.children) addLayout(out, child, node);
}

void buildLayout(FileDesc& file) {
  FileLayout& l = file.layout;
  l.nodes.reserve(file.objectCount);
  for (const ObjectDesc& root : file.roots) addLayout(l, root, kNoNode);
  std::vector<std::string> paths(l.nodes.size());
  // A parent has a lower number than its children, so its path is ready when a child needs it. The
  // strings are moved out in a second loop, after the last use.
  for (uint32_t i = 0; i < l.nodes.size(); ++i) {
    const LayoutNode& n = l.nodes[i];
    paths[i] = n.parent == kNoNode ? *n.name : paths[n.parent] + "/" + *n.name;
  }
  l.paths.reserve(paths.size());
  for (uint32_t i = 0; i < paths.size(); ++i) {
    // The first object with a path keeps its place in the map and later ones raise the count:
    // three objects at "A/B" give the first one's node and 3, which resolveNode reports as
    // ambiguous.
    auto [it, fresh] = l.paths.try_emplace(std::move(paths[i]), i, 0);
    ++it->second.second;
  }
}

// The keys of one object of a file, found in one pass over its members.
struct ObjectKeys {
  const Json* name = nullptr;
  const Json* tag = nullptr;
  const Json* active = nullptr;
  const Json* id = nullptr;
  const Json* transform = nullptr;
  const Json* components = nullptr;
  const Json* children = nullptr;
  const Json* placeAlong = nullptr;
  const Json* prefab = nullptr;
  const Json* overrides = nullptr;
  const std::string* unknown = nullptr;  // the first key that is none of these

  // Choosing by key length first leaves at most two string comparisons for each key. An unknown
  // key is remembered instead of reported, as the object's path is not known yet.
  explicit ObjectKeys(const Json& j) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const Json* v = &it.value();
      const Json** slot = nullptr;
      switch (k.size()) {
        case 2: slot = k == "id" ? &id : nullptr; break;
        case 3: slot = k == "tag" ? &tag : nullptr; break;
        case 4: slot = k == "name" ? &name : nullptr; break;
        case 6: slot = k == "active" ? &active : k == "prefab" ? &prefab : nullptr; break;
        case 8: slot = k == "children" ? &children : nullptr; break;
        case 9: slot = k == "transform" ? &transform : k == "overrides" ? &overrides : nullptr; break;
        case 10: slot = k == "components" ? &components : k == "placeAlong" ? &placeAlong : nullptr; break;
        default: break;
      }
      if (slot) *slot = v;
      else if (!unknown) unknown = &k;
    }
  }
};

// Reads one file and, through prefab(), the files it uses. The prefab cache and the stack of open
// files last as long as the parser, which serves one prepare call. A failed read leaves the reason
// in error().
class Parser {
 public:
  Parser(Registry& registry, fs::path assetsDir) : registry_(registry), assetsDir_(std::move(assetsDir)) {
    // Null when Transform is not registered yet, so prepare registers the core types before it
    // makes a Parser.
    transform_ = registry_.find(std::type_index(typeid(Transform)));
  }

  std::shared_ptr<const FileDesc> document(Json&& doc, std::string label, bool prefab) {
    auto file = std::make_shared<FileDesc>();
    file->label = std::move(label);
    // The document takes its final place before anything is read from it, because the descriptions
    // keep pointers into it.
    file->doc = std::move(doc);
    const Json& d = file->doc;
    File f{*file, {}};
    if (!d.is_object()) return failFile(f, "expected an object {\"objects\": [...]}, got " + std::string(d.type_name()));
    const Json* objectsPtr = nullptr;
    for (auto it = d.begin(); it != d.end(); ++it) {
      if (it.key() != "objects") return failFile(f, "unknown key '" + it.key() + "' (a file holds only \"objects\")");
      objectsPtr = &it.value();
    }
    if (!objectsPtr || !objectsPtr->is_array()) return failFile(f, "\"objects\" must be a list");
    const Json& objects = *objectsPtr;
    if (prefab && objects.size() != 1)
      return failFile(f, "a prefab holds exactly one root object, found " + std::to_string(objects.size()));
    // Each entry is at least one object: refuse before making room for them all.
    if (objects.size() > kMaxSceneObjects)
      return failFile(f, "more than " + std::to_string(kMaxSceneObjects) + " objects");
    // Sized once so that the entries never move: the layout and the builds hold pointers to them.
    file->roots.resize(objects.size());
    // While the file is on the stack, a prefab that leads back to it is found as a cycle. It is
    // popped on failure as well as success.
    stack_.push_back(file->label);
    bool ok = true;
    for (size_t i = 0; ok && i < objects.size(); ++i)
      ok = object(objects[i], file->roots[i], "", i, f);
    stack_.pop_back();
    if (!ok) return nullptr;
    // Needs the finished roots. Prefab layouts are complete by now, since each prefab passed
    // through this method while the roots were read.
    buildLayout(*file);
    return file;
  }

  std::shared_ptr<const FileDesc> file(const fs::path& path, std::string label, bool prefab) {
    Json doc;
    std::string e;
    if (!readJsonFile(path, doc, e)) {
      fail(label + ": " + e);
      return nullptr;
    }
    return document(std::move(doc), std::move(label), prefab);
  }

  const std::string& error() const { return error_; }

 private:
  // What is needed only while a file is read. Each file gets its own id table, so the same id may
  // appear in a scene and in a prefab it uses.
  struct File {
    FileDesc& spec;
    std::unordered_map<std::string, std::string> ids;  // id → object path
  };

  // Keeps the first message and returns false, so a caller can report and leave in one statement.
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

  // A '/' would split the name in a path, and a leading '#' would make a reference to it look like
  // an id.
  static bool isName(const Json& j) {
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    return !s.empty() && s.find('/') == std::string::npos && s[0] != '#';
  }

  // The fields of `type` that `fields` sets; the values are checked by the checking build.
  bool fieldNames(File& f, const std::string& where, const TypeInfo& type, const Json& fields, FieldValues& out) {
    if (!fields.is_object()) return failAt(f, where, type.name + ": \"fields\" must be an object");
    out.reserve(fields.size());
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      // An unknown name fails here, with the list of fields the type does have. The value itself
      // is not looked at until the checking Build reads it into a component.
      const FieldInfo* field = type.findField(it.key());
      if (!field)
        return failAt(f, where, type.name + "." + it.key() + ": unknown field (" + type.name + " has " + fieldList(type) + ")");
      out.push_back({field, &it.key(), &it.value()});
    }
    return true;
  }

  // `where` makes the message prefix; it is called only when something is wrong.
  template <class Where>
  const TypeInfo* componentType(File& f, const Where& where, const Json& j, bool allowTransform) {
    if (!j.is_string()) {
      failAt(f, where(), "the component type must be a string");
      return nullptr;
    }
    const std::string& name = j.get_ref<const std::string&>();
    const TypeInfo* type = registry_.find(name);
    if (!type) {
      failAt(f, where(), "unknown type '" + name + "'");
      return nullptr;
    }
    if (type == transform_ && !allowTransform) {
      failAt(f, where(), "every object has a Transform; give its values in \"transform\"");
      return nullptr;
    }
    // allowTransform is true for overrides. They change a component that exists already, so naming
    // the Transform or an abstract base is fine there, while a type to be added must have a create
    // function.
    if (type != transform_ && !type->create && !allowTransform) {
      failAt(f, where(), "type '" + name + "' cannot be created (abstract or not default-constructible)");
      return nullptr;
    }
    return type;
  }

  bool components(File& f, const std::string& path, const Json& list, std::vector<ComponentDesc>& out) {
    if (!list.is_array()) return failAt(f, path, "\"components\" must be a list");
    out.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const auto where = [&] { return path + ": components[" + std::to_string(i) + "]"; };
      const Json& c = list[i];
      if (!c.is_object()) return failAt(f, where(), "expected an object {\"type\", \"enabled\", \"fields\"}");
      const Json* type = nullptr;
      const Json* enabled = nullptr;
      const Json* fields = nullptr;
      for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& k = it.key();
        if (k == "type") type = &it.value();
        else if (k == "enabled") enabled = &it.value();
        else if (k == "fields") fields = &it.value();
        else return failAt(f, where(), "unknown key '" + k + "'");
      }
      if (!type) return failAt(f, where(), "a component needs a \"type\"");
      ComponentDesc spec;
      spec.type = componentType(f, where, *type, false);
      if (!spec.type) return false;
      if (enabled) {
        if (!enabled->is_boolean()) return failAt(f, path, spec.type->name + ".enabled: expected true or false");
        spec.enabled = enabled->get<bool>();
      }
      if (fields && !fieldNames(f, path, *spec.type, *fields, spec.fields)) return false;
      out.push_back(std::move(spec));
    }
    return true;
  }

  // Finds what an override names inside the prefab copy, before anything is built.
  bool overrideTarget(File& f, const std::string& instancePath, const std::string& instanceName, const FileDesc& prefab,
                      OverrideDesc& ov) {
    // Follows the path from the prefab's root, one name at a time, through the layout.
    // "Door/Handle" has 11 characters: the first turn reads 0 to 4, the second 5 to 11, and start
    // becomes 12, which ends the loop. An empty path skips the loop and means the root.
    const FileLayout& l = prefab.layout;
    uint32_t at = 0;
    for (size_t start = 0; !ov.path.empty() && start <= ov.path.size();) {
      const size_t slash = std::min(ov.path.find('/', start), ov.path.size());
      const std::string_view part(ov.path.data() + start, slash - start);
      uint32_t next = kNoNode;
      int matches = 0;
      // Children follow their parent in layout order.
      for (uint32_t c = at + 1; c < l.nodes.size(); ++c)
        if (l.nodes[c].parent == at && *l.nodes[c].name == part) {
          next = next == kNoNode ? c : next;
          ++matches;
        }
      // Two children with the same name make the path ambiguous, and that is an error too: picking
      // the first would make the target depend on the order in the file.
      if (matches != 1) {
        const std::string& under = at == 0 ? instanceName : *l.nodes[at].name;
        return failAt(f, instancePath,
                      "override path '" + ov.path + "': " +
                          (matches == 0 ? "no object '" + std::string(part) + "' under " + under
                                        : std::to_string(matches) + " objects named '" + std::string(part) + "' under " + under));
      }
      at = next;
      start = slash + 1;
    }
    ov.target = at;
    // component stays -1 here, which Build::create takes as the Transform. With an active flag
    // alone there is no type and no component to find.
    if (!ov.type || ov.type == transform_) return true;
    const auto types = l.typesOf(at);
    // The first component of that type or of a subclass is taken. Its position is valid later as
    // an index into nodeComponents_, because builds add components in the layout's order.
    for (size_t i = 0; i < types.size(); ++i)
      if (types[i]->isA(*ov.type)) {
        ov.component = int(i);
        return true;
      }
    return failAt(f, ov.targetPath, "override: the object has no " + ov.type->name);
  }

  // Reads the changes an instance makes to its copy. The instance must have its name, path and
  // prefab by now, as targets are searched in the prefab's layout.
  bool overrides(File& f, const ObjectDesc& instance, const Json& list, std::vector<OverrideDesc>& out) {
    const std::string& path = instance.path;
    if (!list.is_array()) return failAt(f, path, "\"overrides\" must be a list");
    out.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = path + ": overrides[" + std::to_string(i) + "]";
      const Json& o = list[i];
      if (!o.is_object()) return failAt(f, where, "expected an object {\"path\", \"component\", \"fields\"}");
      const Json* opath = nullptr;
      const Json* component = nullptr;
      const Json* fields = nullptr;
      const Json* active = nullptr;
      for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& k = it.key();
        if (k == "path") opath = &it.value();
        else if (k == "component") component = &it.value();
        else if (k == "fields") fields = &it.value();
        else if (k == "active") active = &it.value();
        else return failAt(f, where, "unknown key '" + k + "'");
      }
      OverrideDesc spec;
      if (active) {
        if (!active->is_boolean()) return failAt(f, where, "\"active\" must be true or false");
        spec.active = active->get<bool>() ? 1 : 0;
      }
      if (opath) {
        if (!opath->is_string()) return failAt(f, where, "\"path\" must be a string");
        spec.path = opath->get<std::string>();
        // Refuses empty names between, before or after slashes. In "a//b" the second turn starts
        // at 2 and finds a slash at 2; in "a/" it starts at 2, which is the end.
        for (size_t start = 0; !spec.path.empty() && start <= spec.path.size();) {
          const size_t slash = std::min(spec.path.find('/', start), spec.path.size());
          if (slash == start) return failAt(f, where, "empty name in path '" + spec.path + "'");
          start = slash + 1;
        }
      }
      spec.targetPath = spec.path.empty() ? path : path + "/" + spec.path;
      if (!component && !fields && active) {
        // Only the object's active flag: a level hides or shows a part of a prefab.
        if (!overrideTarget(f, path, instance.name, *instance.prefab, spec)) return false;
        out.push_back(std::move(spec));
        continue;
      }
      if (!component || !fields)
        return failAt(f, where, "an override needs \"component\" and \"fields\" (or only \"active\")");
      spec.type = componentType(f, [&] { return where; }, *component, true);
      if (!spec.type) return false;
      if (!fieldNames(f, spec.targetPath, *spec.type, *fields, spec.fields)) return false;
      if (!overrideTarget(f, path, instance.name, *instance.prefab, spec)) return false;
      // A world-space value set by an override needs real parent poses during the check just as
      // one in "transform" does.
      if (spec.type == transform_) f.spec.worldPoses = f.spec.worldPoses || setsWorldPose(spec.fields);
      out.push_back(std::move(spec));
    }
    return true;
  }

  bool placement(File& f, const std::string& path, const Json& j, std::optional<PlaceDesc>& out) {
    if (!j.is_object()) return failAt(f, path, "placeAlong: expected {\"spline\", \"distance\", \"offset\", \"align\"}");
    const Json* spline = nullptr;
    const Json* distance = nullptr;
    const Json* offset = nullptr;
    const Json* align = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "spline") spline = &it.value();
      else if (k == "distance") distance = &it.value();
      else if (k == "offset") offset = &it.value();
      else if (k == "align") align = &it.value();
      else return failAt(f, path, "placeAlong: unknown key '" + k + "'");
    }
    PlaceDesc p;
    if (!spline || !spline->is_string() || spline->get_ref<const std::string&>().empty())
      return failAt(f, path, "placeAlong.spline: expected the path of the spline's object");
    p.spline = spline->get<std::string>();
    if (!distance) return failAt(f, path, "placeAlong.distance: missing");
    PlainContext plain;
    std::string e;
    if (!Codec<float>::read(*distance, p.distance, plain, e)) return failAt(f, path, "placeAlong.distance: " + e);
    // A number such as 1e300 is finite as a double but has no finite float, so the converted value
    // is tested.
    if (!std::isfinite(p.distance)) return failAt(f, path, "placeAlong.distance: out of range");
    if (offset && !Codec<Vec3>::read(*offset, p.offset, plain, e)) return failAt(f, path, "placeAlong.offset: " + e);
    if (offset && !isFinite(p.offset)) return failAt(f, path, "placeAlong.offset: out of range");
    if (align && !Codec<bool>::read(*align, p.align, plain, e)) return failAt(f, path, "placeAlong.align: " + e);
    out = p;
    return true;
  }

  // Returns the description of a prefab, read now or taken from the cache. The path must lie
  // inside the assets folder, must not be among the files being read, and must keep the nesting
  // within kMaxPrefabDepth.
  std::shared_ptr<const FileDesc> prefab(File& f, const std::string& where, const Json& j) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) {
      failAt(f, where, "\"prefab\" must be the path of a prefab file");
      return nullptr;
    }
    const std::string& written = j.get_ref<const std::string&>();
    fs::path file;
    std::string why;
    if (!assetPath(assetsDir_, written, file, why)) {
      failAt(f, where, "prefab '" + written + "' must be a path inside the assets folder (" + why + ")");
      return nullptr;
    }
    // One spelling for each file: "prefabs/../prefabs/a.json" and "prefabs/a.json" get the same
    // key, so the cache and the cycle check treat them as one.
    const std::string key = fs::path(written).lexically_normal().generic_string();
    // If a.json uses b.json and b.json uses a.json, the stack is [a.json, b.json] when a.json is
    // met again, and the message reads "a.json -> b.json -> a.json". Without this the two would
    // read each other until the depth limit.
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
      // The file is one level deeper than its deepest prefab.
      f.spec.prefabDepth = std::max(f.spec.prefabDepth, 1 + it->second->prefabDepth);
      return it->second;
    }
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      failAt(f, where, "prefab '" + key + "' not found");
      return nullptr;
    }
    // The local variable file hides the method of that name, hence this->.
    auto spec = this->file(file, key, true);
    if (!spec) {
      // Appended directly, since fail() would keep the message as it is. Each level adds its own
      // note, so a fault deep inside shows the whole chain of files that led to it.
      error_ += " (used by " + f.spec.label + ": " + where + ")";
      return nullptr;
    }
    // Stored after a complete read, so the cache never holds a prefab that failed.
    cache_[key] = spec;
    f.spec.prefabDepth = std::max(f.spec.prefabDepth, 1 + spec->prefabDepth);
    return spec;
  }

  // Object `index` of the file's roots (parentPath empty) or of its parent's children.
  bool object(const Json& j, ObjectDesc& o, const std::string& parentPath, size_t index, File& f) {
    // Only messages and unnamed prefab instances need this, so it is made on demand.
    const auto where = [&] {
      return parentPath.empty() ? "objects[" + std::to_string(index) + "]"
                                : parentPath + ": children[" + std::to_string(index) + "]";
    };
    if (!j.is_object()) return failAt(f, where(), "expected an object, got " + std::string(j.type_name()));
    // Collects the keys first, because they are handled below in a fixed order that does not
    // depend on the order in the file.
    const ObjectKeys keys(j);
    const bool isInstance = keys.prefab != nullptr;
    if (keys.name) {
      if (!isName(*keys.name))
        return failAt(f, where(), "\"name\" must be a non-empty string without '/' that does not start with '#'");
      o.name = keys.name->get<std::string>();
    } else if (!isInstance) {
      return failAt(f, where(), "an object needs a \"name\"");
    }
    // The prefab comes before the other keys: an instance without a name takes its root's, and the
    // path used in messages, ids and overrides depends on that name.
    if (isInstance) {
      const std::string at = o.name.empty() ? where() : join(parentPath, o.name);
      o.prefab = prefab(f, at, *keys.prefab);
      if (!o.prefab) return false;
      // roots[0] exists because document refuses a prefab that does not have exactly one root.
      if (o.name.empty()) o.name = o.prefab->roots[0].name;
      f.spec.worldPoses = f.spec.worldPoses || o.prefab->worldPoses;
    }
    o.path = join(parentPath, o.name);
    const std::string& path = o.path;
    if (keys.unknown) return failAt(f, path, "unknown key '" + *keys.unknown + "'");
    if (keys.overrides && !isInstance) return failAt(f, path, "\"overrides\" belong to a prefab instance");
    if (keys.tag) {
      if (!keys.tag->is_string() || keys.tag->get_ref<const std::string&>().empty())
        return failAt(f, path, "\"tag\" must be a non-empty string");
      o.tag = keys.tag->get<std::string>();
      o.hasTag = true;
    }
    if (keys.active) {
      if (!keys.active->is_boolean()) return failAt(f, path, "\"active\" must be true or false");
      o.active = keys.active->get<bool>();
      o.hasActive = true;
    }
    if (keys.id) {
      if (!keys.id->is_string() || keys.id->get_ref<const std::string&>().empty())
        return failAt(f, path, "\"id\" must be a non-empty string");
      o.id = keys.id->get<std::string>();
      // The path is stored with the id so that a second use can say which object has it.
      if (auto [prev, fresh] = f.ids.emplace(o.id, path); !fresh)
        return failAt(f, path, "id '" + o.id + "' is already used by " + prev->second);
    }
    if (keys.transform) {
      const Json& t = *keys.transform;
      if (!transform_) return failAt(f, path, "the Transform type is not registered");
      if (!t.is_object()) return failAt(f, path, "\"transform\" must be an object");
      if (!fieldNames(f, path, *transform_, t, o.transform)) return false;
      f.spec.worldPoses = f.spec.worldPoses || setsWorldPose(o.transform);
    }
    if (keys.components && !components(f, path, *keys.components, o.components)) return false;
    if (keys.overrides && !overrides(f, o, *keys.overrides, o.overrides)) return false;
    if (keys.placeAlong && !placement(f, path, *keys.placeAlong, o.place)) return false;
    // An instance adds its whole copy. Counting before the children are read stops a file that
    // multiplies prefabs inside prefabs long before any object is made.
    f.spec.objectCount += isInstance ? o.prefab->objectCount : 1;
    if (f.spec.objectCount > kMaxSceneObjects)
      return failAt(f, path, "more than " + std::to_string(kMaxSceneObjects) + " objects");
    if (keys.children) {
      const Json& kids = *keys.children;
      if (!kids.is_array()) return failAt(f, path, "\"children\" must be a list");
      // Each child is at least one object, so a list that is too long is refused before room is
      // made for it.
      if (f.spec.objectCount + kids.size() > kMaxSceneObjects)
        return failAt(f, path, "more than " + std::to_string(kMaxSceneObjects) + " objects");
      // Sized once, like the roots, so that pointers to the children and their names stay valid.
      o.children.resize(kids.size());
      for (size_t i = 0; i < kids.size(); ++i)
        if (!object(kids[i], o.children[i], path, i, f)) return false;
    }
    return true;
  }

  Registry& registry_;
  fs::path assetsDir_;
  const TypeInfo* transform_ = nullptr;
  // By normalised path. A prefab used a hundred times in one load is read and checked for shape
  // once.
  std::unordered_map<std::string, std::shared_ptr<const FileDesc>> cache_;
  std::vector<std::string> stack_;  // files being read, outermost first
  std::string error_;
};

// ---- building objects from a spec (the checks, then the real world) ----

// One file's naming inside a build: its layout, and the node where its
// objects start among the build's nodes.
struct Scope {
  const FileDesc* file = nullptr;
  // Added to a node number of the file's own layout to get the build's. Node 2 of a prefab whose
  // copy starts at 5 is node 7 of the build.
  uint32_t base = 0;
  std::string note;  // where this prefab copy sits, for messages
};

class Build;

// The ReadContext for one field at a time. It resolves references in the scope of the file that
// wrote the value, and turns what a reader reports into a message with file, object, type and
// field.
class LoadContext final : public ReadContext {
 public:
  LoadContext(Build& build, const AssetCatalog* assets) : build_(build), assets_(assets) {}

  // Call it before each field. The arguments are kept as pointers, so they must stay alive until
  // the read is over, and the last field's messages are cleared.
  void begin(const Scope& scope, const std::string& file, const std::string& objectPath, const std::string& type,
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
  // Without a catalog there is nothing to check against, so any asset id is accepted.
  bool assetExists(std::string_view kind, std::string_view id) override { return !assets_ || assets_->has(kind, id); }
  void error(std::string message) override {
    // The first message for a field is the one kept.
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
  const Scope* scope_ = nullptr;
  const std::string* file_ = nullptr;
  const std::string* objectPath_ = nullptr;
  const std::string* type_ = nullptr;
  const std::string* field_ = nullptr;
  std::string detail_;
  std::string error_;
};

// Walks a file's objects in layout order. A check build (no world given)
// makes no scene objects: every value is read into a detached component of
// its type, references resolve to stand-ins that carry the target's
// component types, and whole-component checks run on the detached copies, so
// a file that would fail to build fails here and the running world never
// sees it. A live build makes the objects once, in the engine's world; if it
// still fails (the asset catalog changed since the checks) it tears down what
// it made before returning.
class Build {
 public:
  // A null world makes this a checking build. The TypeInfo and the FileDesc given to run are kept
  // by reference or pointer and must outlive the build.
  Build(Engine& engine, World* world, const TypeInfo& transformType, const AssetCatalog* assets)
      : world_(world), transform_(transformType), ctx_(*this, assets), live_(world != nullptr) {
    if (!live_) {
      // Stand-ins live in a world of their own inside a batch that never
      // ends, so no hook of theirs runs; they go away with the world.
      checkWorld_ = std::make_unique<World>(engine);
      WorldInternal(*checkWorld_).beginBatch();
      holder_ = checkWorld_->create("transform");
    }
  }

  // Makes the tree first, with transforms applied on the way, then reads component fields, runs
  // the component checks and resolves placements. The first failure ends it and tears down what
  // was made. Use a Build for one run: the node counter and the pending lists are not reset here.
  bool run(const FileDesc& file, GameObject* parent, std::string& error) {
    top_ = &file;
    parent_ = parent;
    const size_t nodes = file.layout.nodes.size();
    nodeComponents_.assign(nodes, {});
    objects_.assign(nodes, nullptr);
    // Checking world-space Transform fields needs the parents' poses as the
    // build will have them: then every node gets a bare object to hold one.
    if (!live_ && file.worldPoses) poses_.assign(nodes, nullptr);
    Scope& scope = newScope(file, 0, "");
    for (const ObjectDesc& spec : file.roots) {
      const uint32_t node = create(spec, parent, scope);
      if (node == kNoNode) break;
      if (live_) roots_.push_back(objects_[node]);
    }
    // Fields wait until the whole tree exists, because a reference may name an object that comes
    // later in the file.
    if (error_.empty()) applyFields();
    if (error_.empty()) resolvePlacements();
    if (!error_.empty()) {
      error = error_;
      tearDown();
      return false;
    }
    return true;
  }

  const std::vector<GameObject*>& roots() const { return roots_; }
  std::vector<PlacementRequest>& placements() { return placements_; }

  GameObject* resolve(const Scope& scope, const std::string& ref, std::string& detail) {
    const uint32_t node = resolveNode(scope, ref, detail);
    return node == kNoNode ? nullptr : objectAt(node);
  }

 private:
  // Fields to read once the objects exist. The pointers lead into the FileDesc and into scopes_,
  // which stay in place for the whole run.
  struct PendingFields {
    Component* component;
    const TypeInfo* type;
    const FieldValues* fields;
    const Scope* scope;
    const std::string* objectPath;
  };
  struct PendingCheck {
    Component* component;
    const TypeInfo* type;
    const Scope* scope;
    const std::string* objectPath;
  };
  struct PendingPlace {
    uint32_t node;
    const PlaceDesc* spec;
    const Scope* scope;
    const std::string* objectPath;
  };

  Scope& newScope(const FileDesc& file, uint32_t base, std::string note) {
    // Each Scope is allocated on its own so that its address survives growth of the vector;
    // pending entries hold pointers to them.
    scopes_.push_back(std::make_unique<Scope>());
    scopes_.back()->file = &file;
    scopes_.back()->base = base;
    scopes_.back()->note = std::move(note);
    return *scopes_.back();
  }

  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // Turns "#id" or a path into a node of the build by a lookup in the scope's own layout, then
  // shifts it by the scope's start. A prefab can therefore refer to objects inside its own copy
  // but not to those of the file around it. On failure, detail says why and no message is logged.
  uint32_t resolveNode(const Scope& scope, const std::string& ref, std::string& detail) const {
    const FileLayout& l = scope.file->layout;
    if (ref.empty()) {
      detail = "an empty path names no object";
      return kNoNode;
    }
    if (ref[0] == '#') {
      auto it = l.ids.find(ref.substr(1));
      if (it == l.ids.end()) {
        detail = "no object has the id '" + ref.substr(1) + "'";
        return kNoNode;
      }
      return scope.base + it->second;
    }
    auto it = l.paths.find(ref);
    if (it == l.paths.end()) {
      detail = "no object has that path";
      return kNoNode;
    }
    if (it->second.second > 1) {
      detail = "the path is ambiguous: " + std::to_string(it->second.second) + " objects have it";
      return kNoNode;
    }
    return scope.base + it->second.first;
  }

  // The object a reference reaches: the built one, or while checking a
  // stand-in with the node's component types (one per node, so two
  // references to different objects never compare equal).
  GameObject* objectAt(uint32_t node) {
    if (live_) return objects_[node];
    if (!objects_[node]) {
      // The node number counts through the whole build, so name and types come from the top file's
      // layout, which has the prefab copies expanded, and not from the layout of the scope that
      // made the reference.
      GameObject* s = checkWorld_->create(*top_->layout.nodes[node].name);
      for (const TypeInfo* t : top_->layout.typesOf(node)) s->addComponent(*t);
      objects_[node] = s;
    }
    return objects_[node];
  }

  // The Transform that values for a node go into. When no world-space field is set, the check
  // reads them all into one shared holder, as local values do not depend on a parent's pose.
  Transform& transformOf(uint32_t node) {
    if (live_) return objects_[node]->transform();
    return poses_.empty() ? holder_->transform() : poses_[node]->transform();
  }

  // Reads the fields in the order given and stops at the first one that fails.
  bool readFields(Component& c, const TypeInfo& type, const FieldValues& fields, const Scope& scope,
                  const std::string& objectPath) {
    for (const FieldValue& f : fields) {
      ctx_.begin(scope, scope.file->label, objectPath, type.name, *f.name);
      if (!f.field->read(c, *f.value, ctx_)) return fail(ctx_.takeError());
    }
    return true;
  }

  static bool hasCheck(const TypeInfo& type) {
    for (const TypeInfo* t = &type; t; t = t->base)
      if (t->check) return true;
    return false;
  }

  // For an instance this runs after the prefab's root has added its own components, so
  // nodeComponents_ matches the layout: inherited ones first, then the instance's.
  void addComponents(uint32_t node, const ObjectDesc& spec, const Scope& scope) {
    for (const ComponentDesc& cs : spec.components) {
      Component* c = nullptr;
      if (live_) {
        c = objects_[node]->addComponent(*cs.type);
        if (!cs.enabled) c->setEnabled(false);
      } else {
        // The checking build gives the component no object; scratch_ owns it until the build goes
        // away.
        scratch_.push_back(cs.type->create());
        c = scratch_.back().get();
      }
      nodeComponents_[node].push_back(c);
      if (hasCheck(*cs.type)) checks_.push_back({c, cs.type, &scope, &spec.path});
      if (!cs.fields.empty()) pending_.push_back({c, cs.type, &cs.fields, &scope, &spec.path});
    }
  }

  // Applied at once instead of queued, so a child with a world-space field finds its parent
  // already posed.
  bool applyTransform(uint32_t node, const FieldValues& transform, const Scope& scope, const std::string& objectPath) {
    return transform.empty() || readFields(transformOf(node), transform_, transform, scope, objectPath);
  }

  // Makes `spec` and its children; returns its node, or kNoNode on failure.
  uint32_t create(const ObjectDesc& spec, GameObject* parent, const Scope& scope) {
    uint32_t node = kNoNode;
    GameObject* o = nullptr;
    if (spec.prefab) {
      // The copy's root is the next node; the prefab's own names start there.
      Scope& inner = newScope(*spec.prefab, next_, " (in the prefab copy at " + scope.file->label + ": " + spec.path + ")");
      node = create(spec.prefab->roots[0], parent, inner);
      if (node == kNoNode) return kNoNode;
      // Null while checking without poses. The children are then given no parent, which does no
      // harm because no objects are made for them.
      o = live_ ? objects_[node] : poses_.empty() ? nullptr : poses_[node];
      if (live_) {
        // The copy's root was made with the name from the prefab file, so it is renamed here; the
        // tag is replaced only if the instance gives one.
        o->setName(spec.name);
        if (spec.hasTag) o->setTag(spec.tag);
      }
      // Read over the prefab root's transform, so a field the instance leaves out keeps the
      // prefab's value.
      if (!applyTransform(node, spec.transform, scope, spec.path)) return kNoNode;
      for (const OverrideDesc& ov : spec.overrides) {
        if (!ov.type) continue;  // an active flag only: set once the copy is built
        // A copy's nodes are consecutive, so the target's number in the prefab plus the copy's
        // root is its number in the build.
        const uint32_t target = node + ov.target;
        Component* c = ov.component < 0 ? &transformOf(target) : nodeComponents_[target][size_t(ov.component)];
        // Queued after the prefab's own fields, and the queue is read in order, so the override's
        // value is the one that stays. With nested prefabs the outer file's overrides come last
        // for the same reason.
        pending_.push_back({c, ov.type, &ov.fields, &scope, &ov.targetPath});
      }
    } else {
      node = next_++;
      if (live_) {
        o = world_->create(spec.name, parent);
        objects_[node] = o;
        // Noted as soon as it exists. If one of its children fails, create returns no node for it
        // and roots_ never gets it, but tearDown still finds it here.
        if (parent == parent_) made_.push_back(o);
        if (spec.hasTag) o->setTag(spec.tag);
      } else if (!poses_.empty()) {
        o = checkWorld_->create(spec.name, parent);
        poses_[node] = o;
      }
      if (!applyTransform(node, spec.transform, scope, spec.path)) return kNoNode;
    }
    addComponents(node, spec, scope);
    if (spec.place) places_.push_back({node, &*spec.place, &scope, &spec.path});
    for (const ObjectDesc& child : spec.children)
      if (create(child, o, scope) == kNoNode) return kNoNode;
    // Last, so a prefab copy's own flag wins over its root's.
    if (live_ && (spec.hasActive || !spec.prefab)) o->setActive(spec.active);
    // Set after the flags of the copy and its root, so an override with an empty path also wins
    // over the instance's own "active".
    if (live_ && spec.prefab)
      for (const OverrideDesc& ov : spec.overrides)
        if (ov.active >= 0) objects_[node + ov.target]->setActive(ov.active == 1);
    return node;
  }

  void applyFields() {
    for (const PendingFields& p : pending_)
      if (!readFields(*p.component, *p.type, *p.fields, *p.scope, *p.objectPath)) return;
    // Checks run after all fields and overrides, so they judge a component's final values and not
    // a state halfway through. Each type in the chain may have its own check, from the component's
    // type up to its bases.
    for (const PendingCheck& p : checks_)
      for (const TypeInfo* t = p.type; t; t = t->base)
        if (t->check)
          if (std::string problem = t->check(*p.component); !problem.empty()) {
            fail(p.scope->file->label + ": " + *p.objectPath + ": " + t->name + "." + problem + p.scope->note);
            return;
          }
  }

  void resolvePlacements() {
    for (const PendingPlace& p : places_) {
      std::string detail;
      // Resolved in both kinds of build, so a wrong spline path is found before anything is made;
      // requests are queued only by the live one.
      const uint32_t spline = resolveNode(*p.scope, p.spec->spline, detail);
      if (spline == kNoNode) {
        fail(p.scope->file->label + ": " + *p.objectPath + ": placeAlong.spline: '" + p.spec->spline +
             "' is not an object of this file: " + detail + p.scope->note);
        return;
      }
      if (!live_) continue;
      PlacementRequest r;
      r.object = objects_[p.node];
      r.splineObject = objects_[spline];
      // The path in the world, which can be longer than the one written: a prefab built under
      // "Track" has that name in front.
      r.spline = objects_[spline]->path();
      r.distance = p.spec->distance;
      r.offset = p.spec->offset;
      r.align = p.spec->align;
      r.where = p.scope->file->label + ": " + objects_[p.node]->path();
      placements_.push_back(std::move(r));
    }
  }

  void tearDown() {
    if (live_)
      // Inactive first: if a pass is walking the world the destruction waits
      // for its end, and the batch must not create or enable them meanwhile.
      for (GameObject* r : made_) {
        r->setActive(false);
        world_->destroyImmediate(r);
      }
    made_.clear();
    roots_.clear();
    placements_.clear();
  }

  World* world_;
  const TypeInfo& transform_;
  LoadContext ctx_;
  bool live_;
  std::unique_ptr<World> checkWorld_;
  GameObject* holder_ = nullptr;  // whose Transform the checks read transform values into
  std::vector<std::unique_ptr<Component>> scratch_;
  const FileDesc* top_ = nullptr;
  // The number the next object gets, raised once for each object in layout order.
  uint32_t next_ = 0;
  std::vector<GameObject*> objects_;                   // by node: built objects, or stand-ins while checking
  std::vector<GameObject*> poses_;                     // by node, while checking world-space fields
  std::vector<std::vector<Component*>> nodeComponents_;  // by node, in the layout's order
  std::vector<std::unique_ptr<Scope>> scopes_;
  std::vector<PendingFields> pending_;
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
  // A null reference is a legal empty one, so it gives no object and no detail. A string that does
  // not resolve fills detail_, and error() adds that to the message.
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

// May return null when neither the options nor the engine have a catalog; asset ids are then not
// checked.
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

// Makes a new Build over the stored description, so the same prepared file can be built more than
// once. The caller's roots vector is changed only on success.
bool PreparedSceneFile::instantiateUnder(Engine& engine, GameObject* parent, std::vector<GameObject*>* roots,
                                         std::string& error) {
  World& world = engine.world();
  Build build(engine, &world, *data_->transformType, catalogOf(engine, data_->options));
  // The batch holds back the hooks of the new objects until endBatch, so none of them runs while
  // the tree is half built. It has to be closed after a failure as well.
  WorldInternal(world).beginBatch();
  const bool ok = build.run(*data_->spec, parent, error);
  if (ok && !build.placements().empty()) {
    if (auto* queue = engine.service<PlacementQueue>()) {
      for (PlacementRequest& r : build.placements()) queue->push(std::move(r));
      // Done inside the batch, so objects are on their spline before their hooks run. A request
      // that cannot be met is logged by the queue and does not fail the load.
      queue->resolvePending(engine.log());
    } else {
      // Without the service the objects stay where their transforms put them, and the load still
      // succeeds.
      engine.log().error(data_->spec->label + ": " + std::to_string(build.placements().size()) +
                         " placeAlong request(s) but no PlacementQueue service is installed");
    }
  }
  WorldInternal(world).endBatch();
  if (ok && roots) *roots = build.roots();
  return ok;
}

namespace {

// The way shared by files and text: parse through the given function, then run a checking Build.
// The result is non-null only when both pass, so a caller can replace the current scene knowing
// that the new one has been tried out.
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
  // A null world selects the checking mode. The registry and the catalog are the ones chosen by
  // the options, the same choice the live build makes later.
  Build check(engine, nullptr, *data->transformType, catalogOf(engine, options));
  if (!check.run(*data->spec, nullptr, error)) return nullptr;
  return std::make_unique<PreparedSceneFile>(std::move(data));
}

SceneLoadOptions withAssetsDir(const fs::path& file, const SceneLoadOptions& options) {
  SceneLoadOptions o = options;
  // Goes up two levels: assets/scenes/a.json gives assets. A scene kept deeper than one folder
  // down needs assetsDir set by the caller.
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
  // The document is moved out inside the function, which works because prepare calls it exactly
  // once. No assets folder is worked out here, so text that uses prefabs needs options.assetsDir.
  return prepare(
      engine, [&](Parser& p) { return p.document(std::move(doc), std::string(label), false); }, options, error);
}

ScenePrepareFn makeScenePreparer(fs::path assetsDir) {
  // The folder is copied into the function, so it can outlive this call. The engine is looked up
  // when a scene is prepared and not when the function is made.
  return [assetsDir](const SceneEntry& entry, std::string& error) -> std::unique_ptr<PreparedScene> {
    if (!Engine::hasCurrent()) {
      error = "no engine is running";
      return nullptr;
    }
    // Entries may come from code as well as from build.json: the same rule holds.
    fs::path file;
    std::string why;
    if (!assetPath(assetsDir, entry.file, file, why)) {
      error = entry.file + ": the scene file must be a path inside the assets folder (" + why + ")";
      return nullptr;
    }
    SceneLoadOptions options;
    options.assetsDir = assetsDir;
    return prepareSceneFile(Engine::current(), file, error, options);
  };
}

bool loadSceneFile(Engine& engine, const fs::path& file, std::string& error, const SceneLoadOptions& options) {
  auto prepared = prepareSceneFile(engine, file, error, options);
  // Stops at the first step that fails, and that step has filled in the error. When preparing
  // fails, the world has not been touched.
  return prepared && prepared->instantiate(engine, error);
}

bool loadSceneJson(Engine& engine, std::string_view text, std::string& error, const SceneLoadOptions& options,
                   std::string_view label) {
  auto prepared = prepareSceneJson(engine, text, label, error, options);
  return prepared && prepared->instantiate(engine, error);
}

// Reads and checks the file again on each call. To make many copies, keep the result of
// preparePrefabFile and build from that.
GameObject* instantiatePrefab(Engine& engine, const fs::path& file, GameObject* parent, std::string& error,
                              const SceneLoadOptions& options) {
  auto prepared = preparePrefabFile(engine, file, error, options);
  std::vector<GameObject*> roots;
  if (!prepared || !prepared->instantiateUnder(engine, parent, &roots, error)) return nullptr;
  // A prefab has exactly one root, so the first is the whole copy.
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace rh
