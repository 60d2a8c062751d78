/*
 * Sets up and steers the stunt scene. Starting it puts the clock at 1, then switches on one entry
 * of Levels and one of trainEngines, chosen by stored keys that are brought back into range before
 * use. The pause and resume buttons move the time scale, the pause panel and the vehicle's sounds
 * together. Restart and next both load this same scene again, so which level follows depends on
 * what "StuntSelectedLevel" holds by then.
 */
#include "modes/stunt/stunt_mode_controller.h"

#include <string>

#include "modes/stunt/stunt_index.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "services/lumen_listener.h"
#include "services/orvo_wrapper.h"

namespace rh {

namespace {

// An empty reference is skipped, so callers can pass scene slots that were left unassigned.
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

AdsManagerWrapper* ads() { return AdsManagerWrapper::Instance.get().get(); }

void hideRectBanner() {
  if (AdsManagerWrapper* a = ads()) a->HideRectBanner();
}

}  // namespace

void StuntModeController::onEnable() {
  if (LumenListener* l = engine().world().findFirst<LumenListener>()) l->op<"Mode5_GamePlay_Scene_Opened">();
}

void StuntModeController::onStart() {
  if (ads())
    if (OrvoWrapper* orvo = OrvoWrapper::Instance.get().get()) orvo->BannerShowHandler();
  engine().clock().setTimeScale(1);
  // The empty check must stay: for an empty list checkedIndex still returns 0, which would index
  // past the end. Other levels are not hidden here, while the train bodies below are all hidden
  // first.
  if (!Levels.empty()) show(Levels[size_t(levelIndex())], true);
  for (const Ref<GameObject>& e : trainEngines) show(e, false);
  if (!trainEngines.empty()) show(trainEngines[size_t(trainIndex())], true);
}

int StuntModeController::levelIndex() const {
  return stunt::checkedIndex(engine().log(), "StuntModeController", "StuntSelectedLevel",
                             Keys::StuntSelectedLevel.get(), Levels.size());
}

int StuntModeController::trainIndex() const {
  return stunt::checkedIndex(engine().log(), "StuntModeController", "TruckSelected", Keys::TruckSelected.get(),
                             trainEngines.size());
}

void StuntModeController::Pause_Click() {
  if (AdsManagerWrapper* a = ads()) {
    a->ShowInterstitial();
    a->ShowRectBanner(AdPosition::BottomRight);
  }
  show(trainAudioSources, false);
  show(pausePanel, true);
  engine().clock().setTimeScale(0);
}

void StuntModeController::ResumeButton() {
  hideRectBanner();
  engine().clock().setTimeScale(1);
  show(trainAudioSources, true);
  show(pausePanel, false);
}

void StuntModeController::Restart_Click() {
  hideRectBanner();
  engine().clock().setTimeScale(1);
  engine().scenes().loadScene("StuntMode");
}

void StuntModeController::NextButton() {
  hideRectBanner();
  engine().scenes().loadScene("StuntMode");
}

// The time scale stays as it is: the menu sets it back when it starts.
void StuntModeController::HomeButton() {
  hideRectBanner();
  engine().scenes().loadScene("MainMenu");
}

}  // namespace rh
