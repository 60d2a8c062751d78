/*
 * Runs a scene's menu screens as a stack of states and carries that stack across scene loads.
 * MenuManager::onCreate builds the table from state to menu, then takes back a parked stack or
 * pushes the first screen; pushes and pops change the stack, mirror its top into the GameManager
 * and switch the menus. onDestroy parks the stack under the scene's name. Each frame BaseMenu
 * polls the back key and asks the MenuManager whether it may answer.
 */
#include <algorithm>

#include "platform/input/input.h"

#include "framework/menu_manager.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

namespace rh {

const char* gameStateName(GameState g) {
  for (const auto& [name, value] : EnumTraits<GameState>::names)
    if (value == g) return name;
  return "?";
}

std::optional<GameState> gameStateNamed(std::string_view name) {
  for (const auto& [n, value] : EnumTraits<GameState>::names)
    if (name == n) return value;
  return std::nullopt;
}

namespace {

GameObject& rootOf(GameObject& o) {
  GameObject* r = &o;
  while (r->parent()) r = r->parent();
  return *r;
}

}  // namespace

// ---- NavigationManager ----

void NavigationManager::SwitchSceneAndState(const std::string& sceneName, GameState) {
  engine().scenes().loadScene(std::string_view(sceneName));
}

// ---- GameManager ----

void GameManager::onCreate() {
  GameManager* current = _instance->get();
  if (current && current != this) return;  // a later scene's copy: lends its initialState, is not kept
  _instance = Ref<GameManager>(this);
  world().keepAcrossLoads(&gameObject());
}

void GameManager::onEnable() {
  *listener_ = GameStateChanged.addListener([self = Ref<GameManager>(this)] {
    GameManager* g = self.get();
    MenuManager* m = MenuManager::existing();
    if (!g || !m) return;
    if (auto top = m->NavigationStackPeek()) g->Stack_Peek = *top;
  });
}

// Uses the handle stored by onEnable, so the two must stay paired.
void GameManager::onDisable() { GameStateChanged.removeListener(*listener_); }

void GameManager::onDestroy() {
  if (_instance->get() == this) applicationIsQuitting = true;
}

// ---- BaseMenu ----

bool BaseMenu::backKeyDown() {
  const Input& in = rh::engine().input();
  return in.getKeyDown("Escape") || in.getKeyDown("Gamepad Back");
}

void BaseMenu::onFrame() {
  if (!backKeyDown()) return;
  MenuManager* m = MenuManager::Instance();
  // takeBackKey marks the press as used, so it is asked only after the key test and its true must
  // be acted on.
  if (m && m->takeBackKey(*this)) OnBackBtnPress();
}

// On a stack of one, [MainMenuScene] becomes [MainMenuScene, ExitPanel]; a larger stack loses its
// top instead.
void BaseMenu::OnBackBtnPress() {
  MenuManager* m = MenuManager::Instance();
  if (!m) return;
  if (m->navigationStack->size() != 1) m->PopMenu();
  else m->PushMenu(GameState::ExitPanel);
}

// ---- MenuManager ----

void MenuManager::onCreate() {
  *scene_ = engine().scenes().activeName();
  // 1. The table, one menu per state; every menu starts hidden.
  menuTable->clear();
  createdMenus->clear();
  for (const Ref<BaseMenu>& ref : menus) {
    BaseMenu* bm = ref.get();
    if (!bm) continue;
    auto [it, added] = menuTable->emplace(bm->state, ref);
    if (!added)
      engine().log().error("MenuManager " + path() + ": state " + gameStateName(bm->state) + " is bound to both " +
                           it->second->path() + " and " + bm->path() + "; keeping " + it->second->path());
    bm->gameObject().setActive(false);
  }
  // 2. The stack this scene left behind, if any.
  navigationStack->clear();
  if (GameManager* g = GameManager::Instance()) {
    auto& parked = g->navigationManager->navigationStacks;
    if (auto it = parked.find(*scene_); it != parked.end()) {
      *navigationStack = std::move(it->second);
      // The entry must go once taken: PurgeNavigationStack leaves the stack alone while one exists
      // for this scene.
      parked.erase(it);
    }
  }
  // 3, 4.
  HideAllMenus();
  // A restored top is already on the stack, so it is shown without a push; an empty parked stack
  // counts as none.
  if (!navigationStack->empty()) ShowMenu(GetMenuForState(navigationStack->back()));
  else PushMenu(initialStateOfScene());
}

// Gives an empty string when no state is bound twice, else the message for the first clash.
std::string MenuManager::checkStates(const MenuManager& m) {
  // Only the built scene knows its menus' states: the loader's first pass
  // checks on detached copies whose references reach blank stand-ins.
  if (!m.hasObject()) return {};
  std::map<GameState, const BaseMenu*> seen;
  for (const Ref<BaseMenu>& ref : m.menus) {
    const BaseMenu* bm = ref.get();
    if (!bm) continue;
    auto [it, added] = seen.emplace(bm->state, bm);
    if (!added)
      return "menus: state " + std::string(gameStateName(bm->state)) + " is bound to both " + it->second->path() +
             " and " + bm->path();
  }
  return {};
}

void MenuManager::onDestroy() {
  // The key is the name recorded in onCreate, so the stack goes back to its own scene whichever
  // one is active by now.
  if (GameManager* g = GameManager::existing()) g->navigationManager->navigationStacks[*scene_] = *navigationStack;
}

GameState MenuManager::initialStateOfScene() const {
  // A GameManager placed in this scene sets its first screen, even when the
  // instance is one kept from an earlier scene.
  for (GameManager* g : world().findAll<GameManager>())
    if (!rootOf(g->gameObject()).keptAcrossLoads()) return g->initialState;
  GameManager* g = GameManager::Instance();
  return g ? g->initialState : GameState::MainMenuScene;
}

void MenuManager::setPeek(GameState g) {
  if (GameManager* gm = GameManager::Instance()) gm->Stack_Peek = g;
}

void MenuManager::PushMenu(GameState g) {
  BaseMenu* bm = GetMenuForState(g);
  if (!bm) {
    engine().log().error(std::string("MenuManager.PushMenu: no menu shows ") + gameStateName(g) + "; the stack stays");
    return;
  }
  // Hiding comes before push_back, while back() is still the old top. A popup skips it, so the
  // screen below stays visible.
  if (!bm->isPopup && !navigationStack->empty()) HideMenu(GetMenuForState(navigationStack->back()));
  navigationStack->push_back(g);
  setPeek(g);
  ShowMenu(bm);
}

void MenuManager::PopMenu() {
  // Two entries are the least that leaves a valid back() after the pop.
  if (navigationStack->size() < 2) {
    engine().log().error("MenuManager.PopMenu: " + std::to_string(navigationStack->size()) +
                         " screen(s) on the stack, none would be left below; the stack stays");
    return;
  }
  HideMenu(GetMenuForState(navigationStack->back()));
  navigationStack->pop_back();
  setPeek(navigationStack->back());
  // Below a popup this menu was never hidden; showing it again only reactivates it, and in
  // Templates mode its live copy is reused.
  ShowMenu(GetMenuForState(navigationStack->back()));
}

void MenuManager::PopMenuToState(GameState g) {
  auto& stack = *navigationStack;
  // Finding g first guarantees that the loop below stops before the stack runs empty.
  if (std::find(stack.begin(), stack.end(), g) == stack.end()) {
    engine().log().error(std::string("MenuManager.PopMenuToState: ") + gameStateName(g) +
                         " is not on the stack; the stack stays");
    return;
  }
  HideMenu(GetMenuForState(stack.back()));
  // Each round pops one state and hides the next, g's menu included, which is shown again at the
  // end. From [MainMenuScene, SelectionScene, GamePlayScene], going to MainMenuScene hides all
  // three in turn and leaves [MainMenuScene]. If g is on the stack twice, the newest one is where
  // it stops.
  while (stack.back() != g) {
    stack.pop_back();
    HideMenu(GetMenuForState(stack.back()));
  }
  setPeek(g);
  ShowMenu(GetMenuForState(g));
}

// Changes visibility only; the navigation stack keeps its entries.
void MenuManager::HideAllMenus() {
  for (const auto& [state, ref] : *menuTable) HideMenu(ref.get());
}

void MenuManager::ShowMenu(BaseMenu* bm) {
  if (!bm) return;
  if (mode == Mode::Objects) {
    bm->gameObject().setActive(true);
    return;
  }
  // Copies are kept by state, so a state has at most one live copy here. An entry whose copy is
  // gone is dropped and a new copy made.
  if (auto it = createdMenus->find(bm->state); it != createdMenus->end()) {
    if (BaseMenu* copy = it->second.get()) {
      copy->gameObject().setActive(true);
      return;
    }
    createdMenus->erase(it);
  }
  GameObject* root = world().findWithTag("Root");
  if (!root) engine().log().error("MenuManager " + path() + ": no object tagged 'Root'; the menu copy is made at the top");
  GameObject* copy = world().instantiate(bm->gameObject(), root);
  copy->transform().setLocalScale({1, 1, 1});
  // The template was switched off in onCreate, so the copy is switched on explicitly.
  copy->setActive(true);
  (*createdMenus)[bm->state] = Ref<BaseMenu>(copy->getComponent<BaseMenu>());
}

void MenuManager::HideMenu(BaseMenu* bm) {
  if (!bm) return;
  if (mode == Mode::Objects) {
    bm->gameObject().setActive(false);
    return;
  }
  // In Templates mode bm is the template and only its copy is removed. A menu without a copy is
  // left alone, which lets HideAllMenus run over the whole table.
  auto it = createdMenus->find(bm->state);
  if (it == createdMenus->end()) return;
  if (BaseMenu* copy = it->second.get()) {
    copy->gameObject().setActive(false);
    world().destroy(&copy->gameObject());
  }
  createdMenus->erase(it);
}

// Null when no menu is bound to g or the bound one is gone; ShowMenu and HideMenu accept that
// null.
BaseMenu* MenuManager::GetMenuForState(GameState g) const {
  auto it = menuTable->find(g);
  return it == menuTable->end() ? nullptr : it->second.get();
}

std::optional<GameState> MenuManager::NavigationStackPeek() const {
  if (navigationStack->empty()) return std::nullopt;
  return navigationStack->back();
}

void MenuManager::PurgeNavigationStack() {
  if (GameManager* g = GameManager::Instance())
    if (g->navigationManager->navigationStacks.count(*scene_)) return;
  navigationStack->clear();
}

bool MenuManager::takeBackKey(const BaseMenu& menu) {
  // One press is one step back: a popup and the screen below it both see
  // the key, and a screen shown by this press must not take it again.
  const uint64_t frame = engine().clock().frameCount();
  // With ExitPanel as a popup over MainMenuScene, both see the press. If ExitPanel answers first
  // and pops itself, MainMenuScene becomes the top, but the recorded frame refuses it. A refusal
  // records nothing, so a lower menu asking first does not use up the press.
  if (*backFrame_ == frame || navigationStack->empty() || navigationStack->back() != menu.state) return false;
  *backFrame_ = frame;
  return true;
}

// op is the operation's name for the error line; the named wrappers below do nothing more when the
// result is empty.
std::optional<GameState> MenuManager::stateNamed(const std::string& g, const char* op) const {
  auto s = gameStateNamed(g);
  if (!s) engine().log().error(std::string("MenuManager.") + op + ": unknown state '" + g + "'");
  return s;
}

void MenuManager::pushNamed(std::string g) {
  if (auto s = stateNamed(g, "PushMenu")) PushMenu(*s);
}
void MenuManager::popToNamed(std::string g) {
  if (auto s = stateNamed(g, "PopMenuToState")) PopMenuToState(*s);
}
void MenuManager::showNamed(std::string g) {
  if (auto s = stateNamed(g, "ShowMenuAtState")) ShowMenuAtState(*s);
}
void MenuManager::hideNamed(std::string g) {
  if (auto s = stateNamed(g, "HideMenuAtState")) HideMenuAtState(*s);
}

}  // namespace rh
