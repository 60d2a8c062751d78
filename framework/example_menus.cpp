/*
 * Shows example screens that move through the menu stack and switch effects on the shared particle
 * manager. MainMenuScene::pushState is the push helper the screens share; SelectionScene turns the
 * LevelCompleted effect on at its start and off again in GoAhead and in its back-key handler.
 * MainMenuScene and DummyScene answer the back key with a log line alone, so it does not move the
 * stack there.
 */
#include "framework/example_menus.h"

#include "framework/effects.h"
#include "framework/event_log.h"
#include "framework/menu_manager.h"

namespace rh {

namespace {

constexpr const char* kCustomBack = "Custom Back Button Implementation";

void finishedTest(const std::string& abc, int a, GameObject* hello) {
  engine().log().debug(abc + " and " + std::to_string(a));
  engine().log().debug(hello ? hello->name() : std::string("null"));
}

}  // namespace

void MainMenuScene::pushState(GameState g) {
  if (MenuManager* m = MenuManager::Instance()) m->PushMenu(g);
}

void MainMenuScene::onStart() {
  if (ParticleManager* p = ParticleManager::Instance()) p->ShowParticle(p->Appreciation.get(), 5, {0, 0, 0}, true);
}

void MainMenuScene::OnFinishedTest(std::string abc, int a, GameObject* hello) { finishedTest(abc, a, hello); }

void MainMenuScene::OnFinishedTest(GameObject* hello) {
  engine().log().debug(hello ? hello->name() : std::string("null"));
}

void MainMenuScene::OnBackBtnPress() { engine().log().debug(kCustomBack); }

void SelectionScene::onStart() {
  if (ParticleManager* p = ParticleManager::Instance())
    if (GameObject* effect = p->LevelCompleted.get()) effect->setActive(true);
}

namespace {
void hideLevelCompleted() {
  if (ParticleManager* p = ParticleManager::Instance())
    if (GameObject* effect = p->LevelCompleted.get()) effect->setActive(false);
}
}  // namespace

void SelectionScene::GoAhead() {
  MainMenuScene::pushState(GameState::GamePlayScene);
  hideLevelCompleted();
}

// Unlike BaseMenu's version this does not open ExitPanel on a stack of one; PopMenu then refuses
// with an error line.
void SelectionScene::OnBackBtnPress() {
  if (MenuManager* m = MenuManager::Instance()) m->PopMenu();
  hideLevelCompleted();
}

void Gameplay::OnFinishedTest(std::string abc, int a, GameObject* hello) { finishedTest(abc, a, hello); }

void DummyScene::OnBackBtnPress() { engine().log().debug(kCustomBack); }

void FrameworkDemoButton::LogLine(std::string message) {
  // The tag comes from the template type; Log drops "Demo".
  Pv_Logger::Logger::Log<FrameworkDemoButton>("Demo", message);
}

}  // namespace rh
