#include "level/level_static.h"

#include "platform/data/binding.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// A per-level flag and a run-wide one, as the game declares them.
struct Statics {
  static inline LevelStatic<int> failures{0};
  static inline RunStatic<int> levelChoice{0};
};

// Sets the level flag while its scene is being created, as a level's own
// behaviours may.
class SetsOnCreate final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TestSetsLevelStaticOnCreate";
  void onCreate() override { Statics::failures = 7; }
};

using LevelStaticTest = GameTest;

TEST_F(LevelStaticTest, EachSceneLoadStartsFromTheInitialValue) {
  registerType<SetsOnCreate>();
  addScene("Plain", R"({"objects": [{"name": "Track"}]})");
  addScene("Sets", R"({"objects": [{"name": "Car", "components": [{"type": "TestSetsLevelStaticOnCreate"}]}]})");
  load(R"({"objects": [{"name": "Level"}]})");

  Statics::failures = 3;
  Statics::levelChoice = 5;
  frames(3);
  EXPECT_EQ(Statics::failures.get(), 3) << "kept within the level";

  const struct {
    const char* scene;
    int failures;
  } loads[] = {{"Plain", 0}, {"Sets", 7}, {"Test", 0}, {"Test", 0}};
  for (const auto& l : loads) {
    Statics::failures = 3;
    ASSERT_TRUE(exec(std::string("load ") + l.scene).ok) << l.scene;
    frames(1);
    EXPECT_EQ(Statics::failures.get(), l.failures) << "after loading " << l.scene;
    EXPECT_EQ(Statics::levelChoice.get(), 5) << "a run static survives scene loads";
  }

  Statics::failures = 3;
  run().restart();
  EXPECT_EQ(Statics::failures.get(), 0);
  EXPECT_EQ(Statics::levelChoice.get(), 0);
}

}  // namespace
}  // namespace rh::test
