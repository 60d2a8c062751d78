/*
 * Pins down how the typed stored keys behave against the real settings store and how the catalogue
 * that lists them stays complete. Most tests load a scene, then go through the Keys entries on one
 * side and raw settings() calls on the other, so an error in naming or typing cannot cancel itself
 * out. Loops over Keys::kCatalogue extend the default and naming checks to a newly listed entry
 * without further work. Two tests read the source tree through RH_SOURCE_DIR: one counts the
 * declarations in keys.h, the other compares the documentation's table with the printed one.
 */
#include "progress/keys.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/data/binding.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// The lone object has no components, so the scene itself brings nothing that could read or store a
// key.
constexpr const char* kEmpty = R"({"objects": [{"name": "Nothing"}]})";

using KeysTest = GameTest;

// What a fresh installation reads, written down independently of the entries:
// every int 0 except where a reader has its own default, the player's name
// "Guest", the two on/off settings and the daily-reward date empty.
const std::map<std::string, std::string> kFreshDefaults = {
    {"Sound Status", "\"\""}, {"Vibration", "\"\""}, {"KVX_Player_Name", "\"Guest\""}, {"LastDateTime", "\"\""},
};

// Reads an entry through its untyped KeyInfo, so one loop can cover every type. The number n
// matters for families only. Strings come back in quotes, which makes an empty value visible as ""
// and matches the form defaultText() gives.
std::string readAsText(const KeyInfo& k, int n) {
  const std::string name = k.family ? keys_detail::familyName(k.name, n) : k.name;
  switch (k.type) {
    case SettingType::Int: return std::to_string(keys_detail::readInt(k, name, k.intDefault));
    case SettingType::Float: return std::to_string(keys_detail::readFloat(k, name, k.floatDefault));
    case SettingType::String: return "\"" + keys_detail::readString(k, name, k.stringDefault) + "\"";
  }
  // Reached only if the type is none of the enumerators above; the empty text then differs from
  // each expected default.
  return {};
}

TEST_F(KeysTest, AFreshStoreReadsEveryDefaultAndReadingWritesNothing) {
  load(kEmpty);
  for (const KeyInfo* k : Keys::kCatalogue) {
    const bool ownReaderDefault = k->readerDefaultOf != nullptr;
    const auto listed = kFreshDefaults.find(k->name);
    // The reader's own default is tested first because such an entry shares its name with the main
    // one. StuntSelectedLevelInCompletion expects "1" here, while StuntSelectedLevel, with the
    // same stored name, falls through to "0".
    const std::string expected = ownReaderDefault ? "1" : listed != kFreshDefaults.end() ? listed->second : "0";
    // Families: the members the game uses at both ends, and the ones nobody writes.
    for (int n : k->family ? std::vector<int>{0, 2, 15, 16, 20, 30, 35} : std::vector<int>{0})
      EXPECT_EQ(readAsText(*k, n), expected) << keyLabel(*k) << " n=" << n;
    EXPECT_EQ(k->defaultText(), expected) << keyLabel(*k);
  }
  // The typed accessors, as game code uses them.
  EXPECT_EQ(Keys::KVX_Player_Name.get(), "Guest");
  EXPECT_EQ(Keys::SoundStatus.get(), "");
  // The loop above has already read this key, so has() would be true if a read stored its default.
  EXPECT_FALSE(Keys::LastDateTime.has());
  EXPECT_EQ(Keys::UnlockedLevel.get(30), 0);
  EXPECT_EQ(Keys::StuntSelectedLevel.get(), 0);
  EXPECT_EQ(Keys::StuntSelectedLevelInCompletion.get(), 1);
  EXPECT_EQ(settings().keys(), std::vector<std::string>{});
  EXPECT_FALSE(logged("stored key"));
}

TEST_F(KeysTest, EveryDeclaredEntryIsInTheCatalogueOnceUnderItsOwnName) {
  std::ifstream in(std::string(RH_SOURCE_DIR) + "/progress/keys.h");
  std::stringstream text;
  text << in.rdbuf();
  const std::string src = text.str();
  // Matches the source text literally: single spaces, and type and name on the same line. A
  // declaration laid out differently is not counted, and the comparison with kCatalogue then
  // fails.
  const std::regex decl(R"(inline constexpr (?:Int|String|Float)Key(?:Family)? \w+)");
  const auto declared = std::distance(std::sregex_iterator(src.begin(), src.end(), decl), std::sregex_iterator());
  // If keys.h could not be opened the text is empty and the count 0; this stops the test before it
  // blames the catalogue.
  ASSERT_GT(declared, 40);
  EXPECT_EQ(size_t(declared), std::size(Keys::kCatalogue)) << "an entry is missing from kCatalogue";

  std::set<const KeyInfo*> seen;
  std::set<std::string> names;
  for (const KeyInfo* k : Keys::kCatalogue) {
    EXPECT_TRUE(seen.insert(k).second) << keyLabel(*k) << " listed twice";
    // An entry with its own default reads the same stored value as its main entry, so name and
    // type must agree. It skips the uniqueness check below, which its shared name would fail.
    if (k->readerDefaultOf) {
      EXPECT_STREQ(k->name, k->readerDefaultOf->name);
      EXPECT_EQ(k->type, k->readerDefaultOf->type);
      continue;
    }
    // The "+" keeps a family apart from a plain key with the same name: their stored names differ,
    // since a family member always carries a number.
    EXPECT_TRUE(names.insert(std::string(k->family ? "+" : "") + k->name).second) << keyLabel(*k) << " named twice";
    EXPECT_NE(std::string(k->writtenBy), "") << keyLabel(*k);
    EXPECT_NE(std::string(k->readBy), "") << keyLabel(*k);
  }
}

TEST_F(KeysTest, FamiliesAppendThePlainNumberAndAreFoundByMemberName) {
  load(kEmpty);
  const struct {
    // A reference, not a copy, because findKey's result is compared with this address below.
    const IntKeyFamily& family;
    int n;
    const char* stored;
  } members[] = {{Keys::UnlockedLevel, 7, "UnlockedLevel7"},   {Keys::UnlockedLevel, 20, "UnlockedLevel20"},
                 {Keys::Completed, 1, "Completed1"},           {Keys::TrainPurchased, 0, "TrainPurchased0"},
                 {Keys::CUnlockedLevel, 3, "CUnlockedLevel3"}, {Keys::CUnlocdLevel, 12, "CUnlocdLevel12"}};
  for (const auto& m : members) {
    EXPECT_EQ(m.family.keyName(m.n), m.stored);
    EXPECT_EQ(m.family.set(m.n, 1), WriteResult::Stored);
    // Asks the raw store, with -1 for a missing key. The family's own get would also return 1 if
    // set and get shared the same wrong name.
    EXPECT_EQ(settings().getInt(m.stored, -1), 1) << m.stored;
    EXPECT_EQ(m.family.get(m.n), 1) << m.stored;
    EXPECT_EQ(findKey(m.stored), &m.family) << m.stored;
  }
  EXPECT_EQ(Keys::UnlockedLevel.get(8), 0) << "a neighbour stays unset";
  EXPECT_FALSE(settings().hasKey("UnlockedLevel07"));

  const struct {
    const char* stored;
    const KeyInfo* entry;
  } lookups[] = {
      {"UnlockedLevels", &Keys::UnlockedLevels},  // a plain key that starts like the family
      {"UnlockedLevel", nullptr},                 // the prefix alone
      {"UnlockedLevel07", nullptr},               // families never write leading zeros
      {"UnlockedLevel-1", nullptr},
      {"Sound Status", &Keys::SoundStatus},
      {"sound status", nullptr},  // names are case-sensitive
      {"StuntSelectedLevel", &Keys::StuntSelectedLevel},  // the main entry, not a reader's own default
      {"CUnlocdLevel4", &Keys::CUnlocdLevel},
  };
  for (const auto& l : lookups) EXPECT_EQ(findKey(l.stored), l.entry) << l.stored;
}

TEST_F(KeysTest, AValueOfAnotherTypeReadsTheDefaultWithOneErrorNamingTheKey) {
  load(kEmpty);
  // The raw setters bypass the typed entries, which is how a value of the wrong type gets under a
  // catalogue name.
  settings().setFloat("HighScoreDB", 2500.0f);
  settings().setString("UnlockedLevel5", "1");
  settings().setInt("Sound Status", 1);
  settings().setFloat("StuntSelectedLevel", 3.0f);
  settings().setString("Level3Stars", "1");  // a key a scene names

  const struct {
    std::function<std::string()> read;
    const char* expected;
    const char* error;
  } cases[] = {
      {[] { return std::to_string(Keys::HighScoreDB.get()); }, "0",
       "stored key \"HighScoreDB\" holds a float, read as an int: reading the default 0"},
      {[] { return std::to_string(Keys::UnlockedLevel.get(5)); }, "0", "\"UnlockedLevel5\" holds a string"},
      {[] { return Keys::SoundStatus.get(); }, "", "\"Sound Status\" holds an int, read as a string"},
      {[] { return std::to_string(Keys::StuntSelectedLevelInCompletion.get()); }, "1",
       "\"StuntSelectedLevel\" holds a float, read as an int: reading the default 1"},
      {[] { return std::to_string(SceneKey<int>("Level3Stars", 0).get()); }, "0", "\"Level3Stars\" holds a string"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.read(), c.expected) << c.error;
    EXPECT_TRUE(logged(c.error)) << c.error;
  }
  // Counted after the loop, which has already reported HighScoreDB once; five more reads must
  // leave the number unchanged.
  const size_t errors = engine().log().count(LogLevel::Error);
  for (int i = 0; i < 5; ++i) Keys::HighScoreDB.get();
  EXPECT_EQ(engine().log().count(LogLevel::Error), errors) << "one line per key, not one per read";

  // A set of the catalogue's type replaces the stray value.
  EXPECT_EQ(Keys::HighScoreDB.set(300), WriteResult::Stored);
  EXPECT_EQ(Keys::HighScoreDB.get(), 300);
  EXPECT_EQ(settings().typeOf("HighScoreDB"), SettingType::Int);
}

TEST_F(KeysTest, SetsAreWrittenThroughAndSurviveARestart) {
  load(kEmpty);
  Keys::HighScoreDB.set(2000);
  Keys::SoundStatus.set("False");
  Keys::KVX_Player_Name.set("Mira");
  Keys::TrainPurchased.set(3, 1);
  Keys::StuntSelectedLevel.set(4);
  // The test makes no save call of its own before this, so the sets above must be enough to keep
  // the values.
  run().restart();
  EXPECT_EQ(Keys::HighScoreDB.get(), 2000);
  EXPECT_EQ(Keys::SoundStatus.get(), "False");
  EXPECT_EQ(Keys::KVX_Player_Name.get(), "Mira");
  EXPECT_EQ(Keys::TrainPurchased.get(3), 1);
  EXPECT_EQ(Keys::StuntSelectedLevelInCompletion.get(), 4) << "a reader's own default is only for a missing key";
  // A new application run on the same data folder reads the same file.
  start("Test");
  EXPECT_EQ(Keys::HighScoreDB.get(), 2000);
  EXPECT_EQ(Keys::TrainPurchased.get(3), 1);
}

// A behaviour whose scene data names a key, as CheckStars and Turtorial do.
class KeyNamingProbe final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TestKeyNamingProbe";
  std::string ID;
  // Runs once the bound field holds the scene's text; the warning expected below quotes that
  // value.
  void onCreate() override { warnKeyTypeClash(*this, "ID", ID, SettingType::Int); }
  static void bind(auto& b) { b.field("ID", &KeyNamingProbe::ID); }
};

TEST_F(KeysTest, ASceneKeyThatIsACatalogueKeyOfAnotherTypeIsALoadWarning) {
  const struct {
    const char* name;
    SettingType readAs;
    const char* clash;  // "" for none
  } cases[] = {
      {"UnlockedLevel5", SettingType::Int, ""},  // the scene means it: stars follow that level's unlock
      {"HighScoreDB", SettingType::Int, ""},
      {"Level3Stars", SettingType::Int, ""},     // not a catalogue key
      {"Sound Status", SettingType::Int, "\"Sound Status\" is a string key of the stored-key catalogue (\"Sound Status\"), read here as an int"},
      {"KVX_Player_Name", SettingType::Int, "is a string key"},
      {"TrainPurchased2", SettingType::String, "\"TrainPurchased2\" is an int key of the stored-key catalogue (\"TrainPurchased\" + n), read here as a string"},
  };
  for (const auto& c : cases) {
    const std::string clash = keyTypeClash(c.name, c.readAs);
    // Searching for an empty text succeeds in any string, so "no clash" needs an exact comparison.
    if (*c.clash == '\0') EXPECT_EQ(clash, "") << c.name;
    else EXPECT_NE(clash.find(c.clash), std::string::npos) << c.name << ": " << clash;
  }

  // Must come before the load, whose scene names this type.
  registerType<KeyNamingProbe>();
  load(R"({"objects": [{"name": "Panel", "children": [
    {"name": "Stars", "components": [{"type": "TestKeyNamingProbe", "fields": {"ID": "Vibration"}}]},
    {"name": "Stars2", "components": [{"type": "TestKeyNamingProbe", "fields": {"ID": "UnlockedLevel4"}}]}]}]})");
  EXPECT_TRUE(logged("Panel/Stars: TestKeyNamingProbe.ID: \"Vibration\" is a string key")) << "the level still loads";
  EXPECT_FALSE(logged("UnlockedLevel4"));
  EXPECT_TRUE(active("Panel/Stars"));
}

// docs/progress.md carries the table the code prints; RH_WRITE_DOCS=1 rewrites it.
TEST(KeysDocs, ProgressDocCarriesTheCatalogueTable) {
  const std::string path = std::string(RH_SOURCE_DIR) + "/docs/progress.md";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string doc = text.str();
  // The marker includes its line break, so the table starts on the line after it.
  const std::string begin = "<!-- catalogue begin: printed by tests/progress/keys_test.cpp -->\n";
  const std::string end = "<!-- catalogue end -->";
  const size_t a = doc.find(begin), b = doc.find(end);
  ASSERT_NE(a, std::string::npos) << path;
  ASSERT_NE(b, std::string::npos) << path;
  const std::string table = Keys::catalogueTable();
  // getenv gives null for an unset variable, and a string must not be built from null, hence the
  // test of w first.
  if (const char* w = std::getenv("RH_WRITE_DOCS"); w && std::string(w) == "1") {
    // Replaces only what lies between the markers, so the next run finds them again. With begin at
    // 100, 70 characters long, and end at 500, that is 330 characters from 170.
    doc.replace(a + begin.size(), b - a - begin.size(), table);
    // The temporary stream closes at the end of this statement, which flushes the file before the
    // return. A rewriting run ends here without comparing anything.
    std::ofstream(path) << doc;
    return;
  }
  EXPECT_EQ(doc.substr(a + begin.size(), b - a - begin.size()), table)
      << "docs/progress.md is out of date: run this test with RH_WRITE_DOCS=1";
}

}  // namespace
}  // namespace rh::test
