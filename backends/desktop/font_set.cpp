/*
 * Finds, opens and caches the fonts that text is drawn with. fontPathsFromEnvironment() settles
 * the paths, and open() proves the Latin and CJK files usable by opening a probe of each, which
 * faceFor() later asks for glyph coverage. font() opens a face at a wanted size through
 * openFont(). Both lookups remember their answers, and the set owns each font it hands out until
 * it is destroyed.
 */
#include "backends/desktop/font_set.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace rh {

namespace {

// An empty variable counts as unset and keeps the default path.
std::string envOr(const char* name, std::string fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// Call this right after the failed open, while TTF_GetError() still holds its message. The
// error_code overload keeps exists() from throwing on an unreadable path.
std::string missingFont(const std::string& what, const std::string& path, const char* package) {
  std::error_code ec;
  const std::string reason = std::filesystem::exists(path, ec) ? "cannot be opened as a font (" + std::string(TTF_GetError()) + ")"
                                                                : "is missing";
  return "the " + what + " font " + path + " " + reason + "; install the Debian package " + package;
}

}  // namespace

FontPaths fontPathsFromEnvironment() {
  FontPaths p;
  p.latin = envOr("RH_FONT_LATIN", p.latin);
  p.latinBold = envOr("RH_FONT_LATIN_BOLD", p.latinBold);
  p.cjk = envOr("RH_FONT_CJK", p.cjk);
  return p;
}

std::unique_ptr<FontSet> FontSet::open(const FontPaths& paths, std::string& error) {
  // Each early return below destroys this half-filled set, and the destructor undoes just the
  // steps that got done.
  std::unique_ptr<FontSet> set(new FontSet());
  set->paths_ = paths;
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      error = std::string("SDL2_ttf could not start: ") + TTF_GetError();
      return nullptr;
    }
    set->ownsTtf_ = true;
  }
  set->probeLatin_ = TTF_OpenFont(paths.latin.c_str(), 16);
  if (!set->probeLatin_) {
    error = missingFont("Latin", paths.latin, "fonts-dejavu-core");
    return nullptr;
  }
  set->probeCjk_ = TTF_OpenFontIndex(paths.cjk.c_str(), 16, paths.cjkFace);
  if (!set->probeCjk_) {
    error = missingFont("CJK", paths.cjk, "fonts-wqy-microhei");
    return nullptr;
  }
  // Opened only to learn whether the file works; openFont() opens it again at the real size.
  if (TTF_Font* bold = TTF_OpenFont(paths.latinBold.c_str(), 16)) {
    set->haveBold_ = true;
    TTF_CloseFont(bold);
  }
  return set;
}

// Fonts must be closed before TTF_Quit(), which runs only if this set started the library.
FontSet::~FontSet() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (probeLatin_) TTF_CloseFont(probeLatin_);
  if (probeCjk_) TTF_CloseFont(probeCjk_);
  if (ownsTtf_) TTF_Quit();
}

// A code point that neither face has also gets Latin, and that answer is cached too.
FontFace FontSet::faceFor(char32_t cp) {
  if (auto it = coverage_.find(cp); it != coverage_.end()) return it->second;
  FontFace face = FontFace::Latin;
  if (!TTF_GlyphIsProvided32(probeLatin_, Uint32(cp)) && TTF_GlyphIsProvided32(probeCjk_, Uint32(cp)))
    face = FontFace::Cjk;
  coverage_.emplace(cp, face);
  return face;
}

TTF_Font* FontSet::font(FontFace face, int pixelSize, bool bold) {
  // Clamping comes before the key is built, so sizes 300 and 256 share one cached font.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const auto key = std::make_tuple(face, pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = openFont(face, pixelSize, bold);
  fonts_.emplace(key, f);
  return f;
}

TTF_Font* FontSet::openFont(FontFace face, int pixelSize, bool bold) {
  TTF_Font* f = nullptr;
  if (face == FontFace::Cjk) {
    f = TTF_OpenFontIndex(paths_.cjk.c_str(), pixelSize, paths_.cjkFace);
    if (f && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);  // the CJK face has no bold file
  } else if (bold && haveBold_) {
    f = TTF_OpenFont(paths_.latinBold.c_str(), pixelSize);
  } else {
    f = TTF_OpenFont(paths_.latin.c_str(), pixelSize);
    // Without a usable bold file the regular face is thickened by SDL2_ttf.
    if (f && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  // The files opened at start-up; failing now means they vanished while running.
  if (!f) f = TTF_OpenFont(paths_.latin.c_str(), pixelSize);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return f;
}

}  // namespace rh
