// Every character the Chinese texts can put on screen has a glyph in one of
// the faces the window draws with (a missing one is drawn as an empty box).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backends/desktop/font_set.h"
#include "backends/desktop/text_renderer.h"
#include "menu/briefings.h"

namespace rh {
namespace {

class CjkGlyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    fonts_ = FontSet::open(fontPathsFromEnvironment(), error);
    ASSERT_NE(fonts_, nullptr) << error;
  }

  // The code points of `text` that neither face draws, as "U+XXXX" words.
  std::string missingGlyphs(const std::string& text) {
    std::string missing;
    for (size_t i = 0; i < text.size();) {
      const char32_t cp = decodeUtf8(text, i);
      TTF_Font* font = fonts_->font(fonts_->faceFor(cp), 24, false);
      if (cp == U'\uFFFD' || !TTF_GlyphIsProvided32(font, cp)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, " U+%04X", unsigned(cp));
        missing += buf;
      }
    }
    return missing;
  }

  std::unique_ptr<FontSet> fonts_;
};

TEST_F(CjkGlyphs, EveryChineseBriefingIsDrawable) {
  for (const LevelStations& row : levelStations()) {
    for (const std::string& text : {levelButtonBriefing(row.level, true, 0), playOnceBriefing(row.level, true)})
      EXPECT_EQ(missingGlyphs(text), "") << "level " << row.level << ": " << text;
  }
}

// The ChineseText of every LanguageLabel in a scene or prefab file and the
// prefabs it uses.
void collectChineseTexts(const std::filesystem::path& assets, const std::string& file, std::set<std::string>& seen,
                         std::vector<std::string>& texts) {
  if (!seen.insert(file).second) return;
  std::ifstream in(assets / file);
  ASSERT_TRUE(in) << file;
  std::stringstream bytes;
  bytes << in.rdbuf();
  const nlohmann::json doc = nlohmann::json::parse(bytes.str());
  std::vector<const nlohmann::json*> stack{&doc};
  std::vector<std::string> prefabs;
  while (!stack.empty()) {
    const nlohmann::json* j = stack.back();
    stack.pop_back();
    if (j->is_object()) {
      if (j->contains("prefab") && (*j)["prefab"].is_string()) prefabs.push_back((*j)["prefab"]);
      if (j->value("type", "") == "LanguageLabel" && j->contains("fields"))
        texts.push_back((*j)["fields"].value("ChineseText", ""));
    }
    if (j->is_structured())
      for (const auto& child : *j) stack.push_back(&child);
  }
  for (const std::string& p : prefabs) collectChineseTexts(assets, p, seen, texts);
}

TEST_F(CjkGlyphs, EveryChineseLabelOfTheMainMenuIsDrawable) {
  const std::filesystem::path assets = std::filesystem::path(RH_SOURCE_DIR) / "assets";
  if (!std::filesystem::exists(assets / "scenes/main_menu.json")) GTEST_SKIP() << "no main menu scene yet";
  std::set<std::string> seen;
  std::vector<std::string> texts;
  collectChineseTexts(assets, "scenes/main_menu.json", seen, texts);
  EXPECT_FALSE(texts.empty()) << "the main menu has language labels";
  for (const std::string& text : texts) EXPECT_EQ(missingGlyphs(text), "") << text;
}

}  // namespace
}  // namespace rh
