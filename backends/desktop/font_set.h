#pragma once
// The fonts text is drawn with: a Latin face and a CJK face, opened per pixel
// size on demand. SDL2_ttf has no fallback of its own, so each code point is
// drawn with the Latin face when it has the glyph, else with the CJK face.
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

namespace rh {

struct FontPaths {
  std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string latinBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";  // optional
  std::string cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  int cjkFace = 0;  // face index inside the collection
};

// The Debian defaults, with RH_FONT_LATIN, RH_FONT_LATIN_BOLD and RH_FONT_CJK
// overriding the paths (used by tests and by machines with fonts elsewhere).
FontPaths fontPathsFromEnvironment();

enum class FontFace : uint8_t { Latin = 0, Cjk = 1 };

class FontSet {
 public:
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 256;

  // Checks that the Latin and CJK files open; nullptr with `error` naming the
  // missing file and the Debian package that provides it. A missing bold file
  // only means bold text is drawn with the regular face.
  static std::unique_ptr<FontSet> open(const FontPaths& paths, std::string& error);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The face that has a glyph for `cp` (Latin preferred).
  FontFace faceFor(char32_t cp);
  // The font of that face at that pixel size (clamped); never null once open() succeeded.
  TTF_Font* font(FontFace face, int pixelSize, bool bold);

 private:
  FontSet() = default;
  TTF_Font* openFont(FontFace face, int pixelSize, bool bold);

  FontPaths paths_;
  bool haveBold_ = false;
  bool ownsTtf_ = false;
  TTF_Font* probeLatin_ = nullptr;  // for coverage queries, which do not depend on size
  TTF_Font* probeCjk_ = nullptr;
  std::map<std::tuple<FontFace, int, bool>, TTF_Font*> fonts_;
  std::unordered_map<char32_t, FontFace> coverage_;
};

}  // namespace rh
