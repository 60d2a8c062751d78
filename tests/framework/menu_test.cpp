/*
 * Drives menu navigation through automation commands, key presses and clicks, then checks which
 * screens are active. In Objects mode the screens are scene objects that are shown and hidden; in
 * Templates mode a fresh copy is made for the screen on top. Both follow a stack of states that
 * the back key, pushes and pops change, and that is restored when a scene is loaded again. Most
 * actions need at least a frame before their result is read. Sorting depth and the demo scenes are
 * checked as well.
 */
#include "framework/effects.h"
#include "framework/menu_manager.h"

#include <sstream>

#include "tests/support/game_fixture.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

namespace rh::test {
namespace {

// Objects mode: every screen is a scene object under Menus. The game manager
// sits on its own root, which it keeps across loads. The popup comes before
// the screen it opens over, so it sees the back key first.
constexpr const char* kMenus = R"({"objects": [
  {"name": "Game", "components": [{"type": "GameManager", "fields": {"initialState": "MainMenuScene"}}]},
  {"name": "Managers", "components": [{"type": "MenuManager", "fields": {"mode": "Objects",
     "menus": ["Menus/Main", "Menus/Selection", "Menus/Popup", "Menus/Exit", "Menus/Dummy"]}}]},
  {"name": "Menus", "children": [
    {"name": "Main", "components": [{"type": "BaseMenu", "fields": {"state": "MainMenuScene"}}]},
    {"name": "Popup", "components": [{"type": "Gameplay", "fields": {"state": "GamePlayScene", "isPopup": true}}]},
    {"name": "Selection", "components": [{"type": "SelectionScene", "fields": {"state": "SelectionScene"}}]},
    {"name": "Exit", "components": [{"type": "BaseMenu", "fields": {"state": "ExitPanel"}}]},
    {"name": "Dummy", "components": [{"type": "DummyScene", "fields": {"state": "DummyScene"}}]}]}
]})";

// Turns short action strings into commands and the active screens into one string, so a navigation
// path can be written as a table.
class MenuTest : public GameTest {
 protected:
  // "push X", "pop", "popto X", "back" (the back key through automation),
  // "away" (another scene, then this one again).
  void act(const std::string& action) {
    // An empty action leaves the verb empty, matches no branch and just runs the final frame.
    std::istringstream words(action);
    std::string verb, arg;
    words >> verb >> arg;
    // A failed ASSERT leaves act but not the calling test, which then goes on to its own checks.
    if (verb == "push") ASSERT_TRUE(exec("call Managers MenuManager PushMenu \"" + arg + "\"").ok);
    else if (verb == "pop") ASSERT_TRUE(exec("call Managers MenuManager PopMenu").ok);
    else if (verb == "popto") ASSERT_TRUE(exec("call Managers MenuManager PopMenuToState \"" + arg + "\"").ok);
    else if (verb == "back") {
      // A frame runs between down and up so that the press is handled on its own; the release is
      // taken up in the frame at the end of act.
      ASSERT_TRUE(exec("key down Escape").ok);
      frames(1);
      ASSERT_TRUE(exec("key up Escape").ok);
    } else if (verb == "away") {
      ASSERT_TRUE(exec("load CoreDemo").ok);
      frames(1);
      // Reloading by this name works because the test passed the same name to load.
      ASSERT_TRUE(exec("load Menus").ok);
    }
    frames(1);
  }
  std::string shown() const {
    std::string out;
    // Names come out in this fixed order, not in stack order, so expected strings must follow it:
    // "Selection Popup", whichever was opened first.
    for (const char* m : {"Main", "Selection", "Popup", "Exit", "Dummy"})
      if (active(std::string("Menus/") + m)) out += out.empty() ? m : std::string(" ") + m;
    return out;
  }
};

TEST_F(MenuTest, NavigationTable) {
  load(kMenus, "Menus");
  // The steps share one stack, so each starts where the previous one ended and none can be moved
  // alone. For example, after "push DummyScene" the stack is Main, Selection, Dummy; the custom
  // back key leaves it so, and the pop returns to Main, Selection. The refused popto changes
  // nothing, and "away" must bring back exactly these two, which the next back to Main confirms.
  struct Step {
    const char* action;
    const char* shown;
    const char* line;  // a log line this step writes, or nullptr
  } steps[] = {
      {"", "Main", nullptr},                          // first visit: initialState
      {"push SelectionScene", "Selection", nullptr},  // push hides
      {"back", "Main", nullptr},                      // back shows it again
      {"back", "Exit", nullptr},                      // one state: ExitPanel
      {"back", "Main", nullptr},                      // ExitPanel on top: popped
      {"push SelectionScene", "Selection", nullptr},
      {"push GamePlayScene", "Selection Popup", nullptr},  // a popup leaves the screen below
      {"back", "Selection", nullptr},                      // one press, one step back
      {"push DummyScene", "Dummy", nullptr},
      {"back", "Dummy", "Custom Back Button Implementation"},
      {"pop", "Selection", nullptr},
      {"popto ExitPanel", "Selection", "MenuManager.PopMenuToState: ExitPanel is not on the stack; the stack stays"},
      {"away", "Selection", nullptr},  // two screens parked and restored: the top one shows
      {"back", "Main", nullptr},
      {"pop", "Main", "MenuManager.PopMenu: 1 screen(s) on the stack, none would be left below; the stack stays"},
      {"push SelectionScene", "Selection", nullptr},
      {"push DummyScene", "Dummy", nullptr},
      {"popto MainMenuScene", "Main", nullptr},
      {"back", "Exit", nullptr},
  };
  for (const Step& s : steps) {
    act(s.action);
    EXPECT_EQ(shown(), s.shown) << "after '" << s.action << "'";
    if (s.line) {
      EXPECT_TRUE(logged(s.line)) << "after '" << s.action << "'";
    }
  }
  // These are the two refused steps: popto a state that is not on the stack, and pop with one
  // screen left.
  EXPECT_EQ(engine().log().count(LogLevel::Error), 2u);
  // The last back pushed ExitPanel over the single remaining state.
  EXPECT_EQ(GameManager::Instance()->Stack_Peek, GameState::ExitPanel);
  EXPECT_FALSE(logged("[Singleton] Instance 'GameManager'")) << "the game manager outlived the loads";
}

TEST_F(MenuTest, AStateBoundToTwoMenusIsALoadErrorNamingBoth) {
  const std::string error = loadError(R"({"objects": [
    {"name": "Managers", "components": [{"type": "MenuManager", "fields": {"mode": "Objects", "menus": ["A", "B"]}}]},
    {"name": "A", "components": [{"type": "BaseMenu", "fields": {"state": "MainMenuScene"}}]},
    {"name": "B", "components": [{"type": "BaseMenu", "fields": {"state": "MainMenuScene"}}]}]})");
  // Searches for a fragment, so the error may carry other text around it. The message has to name
  // the component, the field, the state and both objects.
  EXPECT_NE(error.find("Managers: MenuManager.menus: state MainMenuScene is bound to both A and B"), std::string::npos)
      << error;
}

TEST_F(MenuTest, BindingErrorsAreReportedAndChangeNothing) {
  load(R"({"objects": [
    {"name": "Managers", "components": [{"type": "MenuManager", "fields": {"mode": "Objects", "menus": ["A"]}}]},
    {"name": "A", "components": [{"type": "BaseMenu", "fields": {"state": "MainMenuScene"}}]}]})");
  EXPECT_TRUE(active("A"));
  // One state and the back key, but no ExitPanel menu in this scene.
  act("back");
  EXPECT_TRUE(logged("MenuManager.PushMenu: no menu shows ExitPanel; the stack stays"));
  EXPECT_TRUE(active("A"));
  // The visible screen alone would not show a stray ExitPanel entry, so the stack size is checked
  // too.
  EXPECT_EQ(component<MenuManager>("Managers").navigationStack->size(), 1u);
}

TEST_F(MenuTest, TemplatesModeMakesANewCopyUnderRootEachTime) {
  // The manager's fields do not mention UI; the copies find it through its Root tag. The
  // template's scale of 2 is there to show that a copy does not keep it.
  load(R"({"objects": [
    {"name": "Managers", "components": [{"type": "MenuManager", "fields": {"mode": "Templates",
       "menus": ["Templates/Main", "Templates/Selection"]}}]},
    {"name": "Templates", "children": [
      {"name": "Main", "transform": {"localScale": [2, 2, 2]},
       "components": [{"type": "BaseMenu", "fields": {"state": "MainMenuScene"}}]},
      {"name": "Selection", "components": [{"type": "BaseMenu", "fields": {"state": "SelectionScene"}}]}]},
    {"name": "UI", "tag": "Root"}]})");
  // Returns null for no child and also for two or more, so a leftover copy fails the same check as
  // a missing one.
  auto onlyChild = [&]() -> GameObject* {
    GameObject* ui = find("UI");
    return ui->children().size() == 1 ? ui->children()[0] : nullptr;
  };
  GameObject* first = onlyChild();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->activeInHierarchy());
  // The template has scale 2, so a value of 1 means the copy's scale was reset.
  EXPECT_EQ(first->transform().localScale().x, 1.0f);
  EXPECT_FALSE(active("Templates/Main")) << "the template stays hidden";
  // The plain pointer must not be used once the copy is destroyed. The Ref tests false then, so it
  // can be checked afterwards.
  const Ref<GameObject> firstRef = first;
  ASSERT_TRUE(exec("call Managers MenuManager PushMenu \"SelectionScene\"").ok);
  frames(1);
  ASSERT_NE(onlyChild(), nullptr);
  // The copy's state is compared because its object name says less about which template it came
  // from.
  EXPECT_EQ(onlyChild()->getComponent<BaseMenu>()->state, GameState::SelectionScene);
  EXPECT_FALSE(firstRef) << "the hidden copy is destroyed";
  ASSERT_TRUE(exec("key down Escape").ok);
  frames(2);
  GameObject* again = onlyChild();
  ASSERT_NE(again, nullptr);
  // Going back builds Main anew from its template, since the earlier copy no longer exists.
  EXPECT_EQ(again->getComponent<BaseMenu>()->state, GameState::MainMenuScene);
  EXPECT_TRUE(again->activeInHierarchy());
}

TEST_F(MenuTest, PanelDepthShiftsSpritesAndCanvasesBelowIt) {
  // The offset is added to the order an object already has, times 100 when inHundreds is set. The
  // sprite gives 1 + 2 * 100 = 201 or 1 + 2 = 3, and the canvas 5 + 3 * 100 = 305 or 5 + 3 = 8.
  // The hidden sprite has no order in the scene and ends at the bare offset, which shows that
  // children of inactive objects are shifted too.
  struct Case {
    bool inHundreds;
    int sprite, hiddenSprite, canvas;
  } cases[] = {{true, 201, 200, 305}, {false, 3, 2, 8}};
  for (const Case& c : cases) {
    // Each case loads under its own name, so the second is a different scene rather than a reload
    // of the first.
    const std::string scene = c.inHundreds ? "Hundreds" : "Units";
    load(std::string(R"({"objects": [{"name": "Panel", "components": [{"type": "PanelDepthManager", "fields": {
      "SpriteRenderer_Depth_Offset": 2, "Canvas_Depth_Offset": 3, "inHundreds": )") +
         (c.inHundreds ? "true" : "false") + R"(}}], "children": [
      {"name": "S", "components": [{"type": "SpriteRenderer", "fields": {"sortingOrder": 1}}]},
      {"name": "Off", "active": false, "children": [{"name": "Hidden", "components": [{"type": "SpriteRenderer"}]}]},
      {"name": "C", "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}, {"type": "RectTransform"}]}]}]})", scene);
    frames(1);
    EXPECT_EQ(exec("get Panel/S SpriteRenderer.sortingOrder").value, c.sprite);
    EXPECT_EQ(exec("get Panel/Off/Hidden SpriteRenderer.sortingOrder").value, c.hiddenSprite);
    EXPECT_EQ(exec("get Panel/C Canvas.sortingOrder").value, c.canvas);
  }
}

TEST_F(MenuTest, DemoScenesShowTheExampleMenus) {
  start("MenuFrameworkDemo");
  frames(1);
  EXPECT_TRUE(active("Canvas/MainMenu"));
  EXPECT_TRUE(active("Appreciation(Clone)")) << "MainMenuScene shows a copy of the effect";
  // The original effect stays inactive; what is visible is the separate clone.
  EXPECT_FALSE(active("Effects/Appreciation"));
  // Slightly more than the 5 s lifetime, so that the check does not fall on the boundary.
  step(5.1);
  EXPECT_EQ(find("Appreciation(Clone)"), nullptr) << "and destroys it after 5 s";
  EXPECT_EQ(exec("get Canvas/Depth/Overlay Canvas.sortingOrder").value, 300);

  click("Canvas/MainMenu/Play");
  frames(2);
  EXPECT_FALSE(active("Canvas/MainMenu"));
  EXPECT_TRUE(active("Canvas/Selection"));
  // Here the scene's own effect object is switched on, not a clone, and it goes off again when the
  // popup opens.
  EXPECT_TRUE(active("Effects/LevelCompleted"));
  click("Canvas/Selection/GoAhead");
  frames(1);
  EXPECT_TRUE(active("Canvas/Gameplay"));
  EXPECT_TRUE(active("Canvas/Selection")) << "Gameplay is a popup";
  EXPECT_FALSE(active("Effects/LevelCompleted"));
  click("Canvas/Gameplay/Play");
  frames(1);
  // Closing the popup leaves Selection on top, so its Leave button can be clicked next.
  EXPECT_FALSE(active("Canvas/Gameplay"));

  click("Canvas/Selection/Leave");
  frames(2);
  EXPECT_EQ(engine().scenes().activeName(), "MenuFrameworkDemoOther");
  EXPECT_TRUE(active("Canvas/Dummy")) << "that scene's own initialState";
  ASSERT_TRUE(exec("key down Escape").ok);
  frames(1);
  EXPECT_TRUE(logged("Custom Back Button Implementation"));
  click("Canvas/Dummy/Return");
  frames(2);
  EXPECT_EQ(engine().scenes().activeName(), "MenuFrameworkDemo");
  // The return restores the screen that was on top when the scene was left, not the scene's
  // initial one.
  EXPECT_TRUE(active("Canvas/Selection"));
  EXPECT_FALSE(active("Canvas/MainMenu"));
  // The whole tour, with two scene changes and a custom back key, has to pass without an error.
  EXPECT_EQ(engine().log().count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rh::test
