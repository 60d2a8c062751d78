#pragma once
// Small generated textures: a texture definition (assets/textures/<id>.json)
// names a pattern and its colours, and is rendered to RGBA8 pixels on first
// use. Every texture also serves as a sprite of the same id. Engine service:
// engine.service<TextureLibrary>().
//
//   {"width": 64, "height": 64, "pattern": "checker", "color": "#FFFFFF", "color2": "#808080", "cells": 8}
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/binding.h"
#include "platform/render/asset_folder.h"

namespace rh {

class AssetCatalog;
class Log;

enum class TexturePattern { Solid, Checker, Stripes, Gradient, Noise, Cells, Dots, Chevrons };
enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Repeat, Clamp };

template <>
struct EnumTraits<TexturePattern> {
  static constexpr std::pair<const char*, TexturePattern> names[] = {
      {"solid", TexturePattern::Solid}, {"checker", TexturePattern::Checker}, {"stripes", TexturePattern::Stripes},
      {"gradient", TexturePattern::Gradient}, {"noise", TexturePattern::Noise}, {"cells", TexturePattern::Cells},
      {"dots", TexturePattern::Dots}, {"chevrons", TexturePattern::Chevrons}};
};
template <>
struct EnumTraits<TextureFilter> {
  static constexpr std::pair<const char*, TextureFilter> names[] = {{"point", TextureFilter::Point},
                                                                    {"bilinear", TextureFilter::Bilinear}};
};
template <>
struct EnumTraits<TextureWrap> {
  static constexpr std::pair<const char*, TextureWrap> names[] = {{"repeat", TextureWrap::Repeat},
                                                                  {"clamp", TextureWrap::Clamp}};
};

struct TextureDef {
  static constexpr int kMaxSize = 1024;

  int width = 64;   // pixels, 1..1024
  int height = 64;  // pixels, 1..1024
  TexturePattern pattern = TexturePattern::Solid;
  Color color;                           // main colour
  Color color2{0, 0, 0, 1};              // second colour of two-colour patterns
  std::vector<Color> colors;             // stripes: the bands in order (overrides color/color2)
  int cells = 8;                         // checks, stripes, dots, chevrons or cells across the width, 1..256
  bool vertical = false;                 // stripes and gradient run top to bottom instead of left to right
  uint32_t seed = 1;                     // noise and cells
  float pixelsPerUnit = 100;             // as a sprite: pixels per world unit
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Repeat;

  static void bind(RecordBinder<TextureDef>& b);
};

// Pixels, row 0 at the top.
struct TextureData {
  std::string id;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  float pixelsPerUnit = 100;
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Repeat;

  Color pixel(int x, int y) const;
  // Size as a sprite, in world units.
  Vec2 spriteSize() const { return {float(width) / pixelsPerUnit, float(height) / pixelsPerUnit}; }
};

bool parseTextureDef(const Json& json, TextureDef& def, std::string& error);
TextureData renderTexture(const TextureDef& def, std::string id = {});

class TextureLibrary {
 public:
  explicit TextureLibrary(std::filesystem::path texturesDir, Log* log = nullptr);

  // Rendered on first use; nullptr (and one error line per id) when missing or broken.
  const TextureData* get(std::string_view id) { return folder_.get(id); }
  bool has(std::string_view id) const { return folder_.has(id); }
  // A texture made in code; replaces one with the same id.
  void add(TextureData texture);
  std::vector<std::string> ids() const { return folder_.ids(); }
  // Each id becomes both a "texture" and a "sprite" in the catalog.
  void registerAssetIds(AssetCatalog& catalog) const;
  std::vector<std::string> loadAll() { return folder_.loadAll(); }

 private:
  AssetFolder<TextureData> folder_;
};

}  // namespace rh
