/*
 * Reads and writes material properties by name, parses material files, and gives renderers their
 * own copies on demand. MaterialLibrary hands its folder a callback that parses a definition on
 * first use and stamps it with its id. MaterialSlots then either draws that shared material or
 * copies it into an instance, which counts only while the slot still asks for the same id.
 */
#include "platform/render/material.h"

#include <cmath>

#include "platform/data/assets.h"
#include "platform/render/texture.h"

namespace rh {

void Material::bind(RecordBinder<Material>& b) {
  b.field("shader", &Material::shader).field("color", &Material::color).field("mainTexture", &Material::mainTexture);
  b.field("mainTextureOffset", &Material::mainTextureOffset).field("mainTextureScale", &Material::mainTextureScale);
  b.field("emissionMap", &Material::emissionMap).field("emissionColor", &Material::emissionColor);
  b.field("textures", &Material::textures).field("colors", &Material::colors).field("floats", &Material::floats);
}

void Material::setTexture(std::string_view name, const TextureId& texture) {
  if (name == kMainTex) mainTexture = texture;
  else if (name == kEmissionMap) emissionMap = texture;
  else textures[std::string(name)].texture = texture;
}

TextureId Material::getTexture(std::string_view name) const {
  if (name == kMainTex) return mainTexture;
  if (name == kEmissionMap) return emissionMap;
  // A lookup with find, not [], so asking for an unknown name adds no entry.
  auto it = textures.find(std::string(name));
  return it == textures.end() ? TextureId{} : it->second.texture;
}

void Material::setTextureOffset(std::string_view name, const Vec2& offset) {
  // Only the main texture has its own offset and scale fields; those set for "_EmissionMap" go
  // into the textures map, apart from emissionMap.
  if (name == kMainTex) mainTextureOffset = offset;
  else textures[std::string(name)].offset = offset;
}

Vec2 Material::getTextureOffset(std::string_view name) const {
  if (name == kMainTex) return mainTextureOffset;
  auto it = textures.find(std::string(name));
  return it == textures.end() ? Vec2(0, 0) : it->second.offset;
}

void Material::setTextureScale(std::string_view name, const Vec2& scale) {
  if (name == kMainTex) mainTextureScale = scale;
  else textures[std::string(name)].scale = scale;
}

Vec2 Material::getTextureScale(std::string_view name) const {
  if (name == kMainTex) return mainTextureScale;
  auto it = textures.find(std::string(name));
  // An unset scale reads as 1, one repeat across the surface; 0 would collapse the texture to a
  // single point.
  return it == textures.end() ? Vec2(1, 1) : it->second.scale;
}

void Material::setColor(std::string_view name, const Color& c) {
  if (name == kColor) color = c;
  else if (name == kEmissionColor) emissionColor = c;
  else colors[std::string(name)] = c;
}

Color Material::getColor(std::string_view name) const {
  if (name == kColor) return color;
  if (name == kEmissionColor) return emissionColor;
  auto it = colors.find(std::string(name));
  return it == colors.end() ? Color{} : it->second;
}

void Material::setFloat(std::string_view name, float v) { floats[std::string(name)] = v; }

float Material::getFloat(std::string_view name) const {
  auto it = floats.find(std::string(name));
  return it == floats.end() ? 0.0f : it->second;
}

bool Material::hasProperty(std::string_view name) const {
  // Names backed by fields exist on every material, even with an empty texture id.
  if (name == kMainTex || name == kColor || name == kEmissionMap || name == kEmissionColor) return true;
  const std::string n(name);
  // An entry made by setting just an offset or scale counts as well.
  return textures.count(n) || colors.count(n) || floats.count(n);
}

bool parseMaterial(const Json& json, Material& out, std::string& error, const DefinitionReadContext::Exists& assetExists) {
  // Filled in a local and moved out at the end, so a failed parse leaves `out` as it was.
  Material m;
  DefinitionReadContext ctx(assetExists);
  if (!Codec<Material>::read(json, m, ctx, error)) return false;
  auto finite = [](const Vec2& v) { return isFinite(v); };
  if (!finite(m.mainTextureOffset) || !finite(m.mainTextureScale)) {
    error = "mainTextureOffset and mainTextureScale: must be finite";
    return false;
  }
  for (const auto& [name, f] : m.floats)
    if (!std::isfinite(f)) {
      // The path names the bad entry, as in "floats._Glossiness: must be finite".
      error = "floats." + name + ": must be finite";
      return false;
    }
  out = std::move(m);
  return true;
}

MaterialLibrary::MaterialLibrary(std::filesystem::path materialsDir, TextureLibrary* textures, Log* log)
    : folder_(std::move(materialsDir), "material", log,
              [textures](const Json& json, const std::string& id, Material& out, std::string& err) {
                DefinitionReadContext::Exists exists;
                // Without a texture library `exists` stays empty and the read context accepts any
                // id. The captured pointer is used at each later load, so the texture library must
                // outlive those loads.
                if (textures)
                  exists = [textures](std::string_view kind, std::string_view tex) {
                    // Only texture ids can be checked here; other kinds pass.
                    return kind != std::string_view("texture") || textures->has(tex);
                  };
                if (!parseMaterial(json, out, err, exists)) return false;
                out.id = id;
                return true;
              }) {}

Material& MaterialLibrary::add(Material material) {
  // Copied first, because the material, id included, is moved in the same call.
  const std::string id = material.id;
  return folder_.add(id, std::move(material));
}

void MaterialLibrary::registerAssetIds(AssetCatalog& catalog) const {
  for (const std::string& id : folder_.ids()) catalog.add("material", id);
}

// ---- MaterialSlots ----

Material& MaterialSlots::instance(size_t index, const MaterialId& id, MaterialLibrary* library) {
  if (instances_.size() <= index) instances_.resize(index + 1);
  Instance& inst = instances_[index];
  // A slot switched from "a" to "b" gets a fresh copy here. The old instance is destroyed with its
  // changes, so references to it must not be kept across an id change.
  if (!inst.material || inst.from != id.id) {
    const Material* shared = library && !id.empty() ? library->get(id.id) : nullptr;
    // An empty or unknown id still yields a usable default material.
    inst.material = std::make_unique<Material>(shared ? *shared : Material{});
    inst.material->id = id.id;
    // Recorded even when the lookup failed, so the next call returns this instance instead of
    // searching again.
    inst.from = id.id;
  }
  return *inst.material;
}

const Material* MaterialSlots::draw(size_t index, const MaterialId& id, MaterialLibrary* library) const {
  // An instance made from another id is passed over, not deleted; the shared material is drawn
  // instead.
  if (hasInstance(index, id)) return instances_[index].material.get();
  if (id.empty() || !library) return nullptr;
  return library->get(id.id);
}

bool MaterialSlots::hasInstance(size_t index, const MaterialId& id) const {
  return index < instances_.size() && instances_[index].material && instances_[index].from == id.id;
}

}  // namespace rh
