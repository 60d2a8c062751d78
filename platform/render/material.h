#pragma once
// Materials: a colour, a main texture with its offset and scale, an emission
// map and named texture, colour and number properties, loaded from
// assets/materials/<id>.json (MaterialLibrary, engine service). A shared
// material is the library's; renderers that change theirs get their own
// instance (MaterialSlots), so the others keep the shared values.
//
//   {"shader": "lit", "color": "#C03030", "mainTexture": "checker", "mainTextureScale": [4, 1],
//    "textures": {"_ShadowTex": {"texture": "caustics_1"}}}
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/binding.h"
#include "platform/render/asset_folder.h"

namespace rh {

class AssetCatalog;
class TextureLibrary;

// Named values in data files: {"name": value, ...}.
template <class T>
struct Codec<std::map<std::string, T>> {
  static bool read(const Json& j, std::map<std::string, T>& v, ReadContext& ctx, std::string& err) {
    if (!j.is_object()) {
      err = "expected an object of named values, got " + std::string(j.type_name());
      return false;
    }
    std::map<std::string, T> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string e;
      if (!Codec<T>::read(it.value(), out[it.key()], ctx, e)) {
        err = it.key() + ": " + e;
        return false;
      }
    }
    v = std::move(out);
    return true;
  }
  static Json write(const std::map<std::string, T>& v) {
    Json o = Json::object();
    for (const auto& [k, e] : v) o[k] = Codec<T>::write(e);
    return o;
  }
};

enum class ShaderKind { Lit, Unlit, Transparent, Additive };

template <>
struct EnumTraits<ShaderKind> {
  static constexpr std::pair<const char*, ShaderKind> names[] = {{"lit", ShaderKind::Lit},
                                                                 {"unlit", ShaderKind::Unlit},
                                                                 {"transparent", ShaderKind::Transparent},
                                                                 {"additive", ShaderKind::Additive}};
};

struct TextureSlot {
  TextureId texture;
  Vec2 offset{0, 0};  // in texture repeats
  Vec2 scale{1, 1};   // repeats across the surface

  static void bind(RecordBinder<TextureSlot>& b) {
    b.field("texture", &TextureSlot::texture).field("offset", &TextureSlot::offset).field("scale", &TextureSlot::scale);
  }
};

struct Material {
  // Property names that stand for the fields below.
  static constexpr std::string_view kMainTex = "_MainTex", kColor = "_Color";
  static constexpr std::string_view kEmissionMap = "_EmissionMap", kEmissionColor = "_EmissionColor";

  std::string id;  // the library id it came from ("" for one made in code)
  ShaderKind shader = ShaderKind::Lit;
  Color color;                      // _Color, multiplies the main texture
  TextureId mainTexture;            // _MainTex
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
  TextureId emissionMap;            // _EmissionMap
  Color emissionColor{0, 0, 0, 1};  // _EmissionColor
  std::map<std::string, TextureSlot> textures;  // other named textures ("_ShadowTex")
  std::map<std::string, Color> colors;          // other named colours
  std::map<std::string, float> floats;          // named numbers ("_Glossiness")

  // Named access; the names above reach the fields, others the maps.
  void setTexture(std::string_view name, const TextureId& texture);
  TextureId getTexture(std::string_view name) const;
  void setTextureOffset(std::string_view name, const Vec2& offset);
  Vec2 getTextureOffset(std::string_view name) const;
  void setTextureScale(std::string_view name, const Vec2& scale);
  Vec2 getTextureScale(std::string_view name) const;
  void setColor(std::string_view name, const Color& c);
  Color getColor(std::string_view name) const;  // white when unset
  void setFloat(std::string_view name, float v);
  float getFloat(std::string_view name) const;  // 0 when unset
  bool hasProperty(std::string_view name) const;

  static void bind(RecordBinder<Material>& b);
};

// Reads a material file's JSON; texture ids are checked with `textureExists` when given.
bool parseMaterial(const Json& json, Material& out, std::string& error,
                   const DefinitionReadContext::Exists& assetExists = {});

class MaterialLibrary {
 public:
  // Texture ids in material files are checked against `textures` when given.
  MaterialLibrary(std::filesystem::path materialsDir, TextureLibrary* textures = nullptr, Log* log = nullptr);

  // The shared material, loaded on first use; nullptr (and one error line) when missing or broken.
  // Changing it changes every renderer that has not made its own instance.
  Material* get(std::string_view id) { return folder_.get(id); }
  bool has(std::string_view id) const { return folder_.has(id); }
  Material& add(Material material);
  std::vector<std::string> ids() const { return folder_.ids(); }
  void registerAssetIds(AssetCatalog& catalog) const;
  std::vector<std::string> loadAll() { return folder_.loadAll(); }

 private:
  AssetFolder<Material> folder_;
};

// The materials of one renderer or projector: ids of shared materials, and
// the renderer's own instances made on first change.
class MaterialSlots {
 public:
  MaterialSlots() = default;
  MaterialSlots(const MaterialSlots&) {}  // a copy shares the library materials again

  // The own copy of the material in slot `index`, made from the shared
  // material `id` (or a default material when there is none) on first use.
  Material& instance(size_t index, const MaterialId& id, MaterialLibrary* library);
  // What is drawn in slot `index`: the instance when one was made for `id`,
  // else the shared material; nullptr when there is neither.
  const Material* draw(size_t index, const MaterialId& id, MaterialLibrary* library) const;
  bool hasInstance(size_t index, const MaterialId& id) const;
  // Forgets the instance of slot `index`.
  void drop(size_t index) {
    if (index < instances_.size()) instances_[index] = {};
  }
  void clear() { instances_.clear(); }

 private:
  struct Instance {
    std::string from;  // the shared id it was made from; an instance of another id is stale
    std::unique_ptr<Material> material;
  };
  std::vector<Instance> instances_;
};

}  // namespace rh
