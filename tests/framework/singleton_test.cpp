/*
 * Exercises three singleton bases that differ in how the instance is found, created and kept. The
 * first looks in the scene, creates a kept object if there is none, and refuses to make another
 * after a destruction until the run restarts. The second keeps its first instance across loads and
 * removes later copies without a message. The third belongs to its scene, where the first one
 * created claims the role. Instances are held per type and outlive a scene, so the tests use
 * separate types and check both the returned pointer and the log.
 */
#include "framework/pavo_singleton.h"
#include "framework/singleton.h"

#include "platform/data/binding.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// Keeps the base's destruction hook, which is what blocks a new instance after one is destroyed.
// Scenes refer to the short name, while the created object and the messages use the full one.
struct Radio final : Singleton<Radio> {
  static constexpr const char* kFullName = "Test.Radio";
  static constexpr const char* kTypeName = "Radio";
  static void bind(auto&) {}
};
// Declares its own destruction hook, so destroying one does not end the instance.
struct Beacon final : Singleton<Beacon> {
  static constexpr const char* kFullName = "Test.Beacon";
  static constexpr const char* kTypeName = "Beacon";
  void onDestroy() override {}
  static void bind(auto&) {}
};
// On this base the created object is named with kTypeName, not kFullName.
struct Keeper final : Pavo::Singleton<Keeper> {
  static constexpr const char* kFullName = "Test.Keeper";
  static constexpr const char* kTypeName = "Keeper";
  static void bind(auto&) {}
};
// Neither moves to the kept objects nor removes a second instance in the same scene.
struct Local final : Pavo::SingletonScene<Local> {
  static constexpr const char* kFullName = "Test.Local";
  static constexpr const char* kTypeName = "Local";
  static void bind(auto&) {}
};

class SingletonTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Scenes name these components as strings, so the types must be known before a test loads one.
    registerType<Radio>();
    registerType<Beacon>();
    registerType<Keeper>();
    registerType<Local>();
  }
  size_t lines(std::string_view fragment) const {
    size_t n = 0;
    // Adds one for each line that holds the fragment, however often it occurs within that line.
    for (const LogLine& l : engine().log().lines()) n += l.text.find(fragment) != std::string::npos;
    return n;
  }
};

constexpr const char* kEmpty = R"({"objects": [{"name": "Ground"}]})";
constexpr const char* kCreated =
    "[Singleton] An instance of Test.Radio is needed in the scene, so '(singleton) Test.Radio' was created and kept "
    "across scene loads.";
constexpr const char* kTwo =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene "
    "might fix it.";
constexpr const char* kGone =
    "[Singleton] Instance 'Test.Radio' already destroyed on application quit. Won't create again - returning null.";

TEST_F(SingletonTest, EmptySceneMakesOneKeptObjectAndSaysSoOnce) {
  load(kEmpty);
  Radio* first = Radio::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "(singleton) Test.Radio");
  EXPECT_TRUE(first->gameObject().keptAcrossLoads());
  EXPECT_EQ(Radio::Instance(), first);
  // Two calls were made by now; a single message shows that the second found the existing instance
  // instead of creating one.
  EXPECT_EQ(lines(kCreated), 1u);
  ASSERT_TRUE(exec("load CoreDemo").ok);
  EXPECT_EQ(Radio::Instance(), first) << "kept across the load";
}

TEST_F(SingletonTest, TwoInTheSceneReportOnceAndTheFirstIsKept) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Radio"}]},
                       {"name": "B", "components": [{"type": "Radio"}]}]})");
  EXPECT_EQ(Radio::Instance(), find("A")->getComponent<Radio>());
  // The repeated call must give the same answer without logging the duplicate again, hence one
  // line below.
  EXPECT_EQ(Radio::Instance(), find("A")->getComponent<Radio>());
  EXPECT_EQ(lines(kTwo), 1u);
  EXPECT_EQ(lines("[Singleton] An instance"), 0u);
}

TEST_F(SingletonTest, AfterADestructionNoneForTheRestOfTheRunUntilRestart) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Radio"}]}]})");
  ASSERT_NE(Radio::Instance(), nullptr);
  engine().world().destroy(find("A"));
  // The destruction is given a frame to take effect before the instance is asked for.
  frames(1);
  EXPECT_EQ(Radio::Instance(), nullptr);
  EXPECT_EQ(lines(kGone), 1u);
  ASSERT_TRUE(exec("load Test").ok);  // a scene that holds one again
  EXPECT_EQ(Radio::Instance(), nullptr);
  // This warning is not limited to once: each refused call adds a line, even though the scene
  // holds a usable object.
  EXPECT_EQ(lines(kGone), 2u);
  ASSERT_TRUE(exec("restart").ok);
  EXPECT_EQ(Radio::Instance(), find("A")->getComponent<Radio>());
}

TEST_F(SingletonTest, OwnDestructionHookLeavesTheFlagClear) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Beacon"}]}]})");
  ASSERT_EQ(Beacon::Instance(), find("A")->getComponent<Beacon>());
  engine().world().destroy(find("A"));
  frames(1);
  // The old instance is gone and no flag was set, so the accessor falls through to creating an
  // object.
  Beacon* made = Beacon::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name(), "(singleton) Test.Beacon");
  EXPECT_FALSE(logged("already destroyed"));
}

TEST_F(SingletonTest, PavoSingletonKeepsTheFirstAcrossLoadsAndRemovesLaterCopies) {
  // Registered before the first load so that the later command can find it by name.
  addScene("Second", R"({"objects": [{"name": "K2", "components": [{"type": "Keeper"}]}]})");
  load(R"({"objects": [{"name": "K1", "components": [{"type": "Keeper"}]}]})");
  Keeper* first = Keeper::Instance();
  ASSERT_EQ(first, find("K1")->getComponent<Keeper>());
  // Loading the scene again creates a new K2, so the second visit checks that copies are removed
  // each time and not just once.
  for (int visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(exec("load Second").ok);
    frames(1);
    EXPECT_EQ(find("K2"), nullptr) << "visit " << visit;
    EXPECT_EQ(Keeper::Instance(), first) << "visit " << visit;
  }
}

TEST_F(SingletonTest, PavoAccessorMakesAnObjectNamedWithTheShortName) {
  load(kEmpty);
  // The total line count is compared, so a message of any wording would fail the test.
  const size_t before = engine().log().lines().size();
  Keeper* made = Keeper::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name(), "Keeper");
  EXPECT_TRUE(made->gameObject().keptAcrossLoads());
  EXPECT_EQ(engine().log().lines().size(), before) << "no message";
}

TEST_F(SingletonTest, SceneVariantFirstCreatedClaimsAndAReplacingSceneClaimsAfresh) {
  addScene("Next", R"({"objects": [{"name": "L3", "components": [{"type": "Local"}]}]})");
  load(R"({"objects": [{"name": "L1", "components": [{"type": "Local"}]},
                       {"name": "L2", "components": [{"type": "Local"}]}]})");
  EXPECT_EQ(Local::Instance(), find("L1")->getComponent<Local>());
  // Gives a pending removal of L2 time to happen; without this frame the next check could pass too
  // early.
  frames(1);
  EXPECT_NE(find("L2"), nullptr) << "the second stays";
  ASSERT_TRUE(exec("load Next").ok);
  // L1 went away with its scene, so its claim must not block L3.
  EXPECT_EQ(Local::Instance(), find("L3")->getComponent<Local>());
  EXPECT_FALSE(find("L3")->keptAcrossLoads());
}

}  // namespace
}  // namespace rh::test
