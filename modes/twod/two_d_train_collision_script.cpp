/*
 * Reacts to 2D trigger contacts by the other object's tag. A station stop halts this train,
 * tutorial zones freeze the clock and show their hint, and touching another train fails the level.
 * Failure is spread over delayed steps: explosion, halting the trains, then the fail panel with
 * the clock stopped. The scene's manager supplies the panels, music and win state, and is checked
 * for null since it may be absent.
 */
#include "modes/twod/two_d_train_collision_script.h"

#include "driving/bezier_follow.h"
#include "driving/bogy_bf.h"
#include "menu/menu_script.h"
#include "modes/twod/two_d_game_manager.h"
#include "platform/device/device.h"
#include "platform/physics/physics2d.h"
#include "platform/sdk/sdk_services.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"

namespace rh {

namespace {

void show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->setActive(shown);
}

TwoDGameManager* manager() { return TwoDGameManager::_instance.get().get(); }

}  // namespace

void TwoDTrainCollisionScript::onTriggerEnter2D(Collider2D& other) {
  GameObject& hit = other.gameObject();
  const std::string& tag = hit.tag();
  if (tag == "TwoDStationStop") {
    crossStation = true;
    // Switching the stop off keeps it from triggering again.
    hit.setActive(false);
    // The member BezierFollow hides the class of that name, hence the rh:: prefix on the type.
    if (rh::BezierFollow* train = BezierFollow.get()) train->breakDown();
  } else if (tag == "TwoDTrain") {
    // While a failure is already under way, further contacts must not schedule its steps a second
    // time.
    if (!levelfail) trainContact();
  } else if (tag == "StopTwoDTrainTutorial") {
    if (TwoDGameManager* m = manager()) {
      show(m->boostBtn, false);
      show(m->TutorailImageTrainStopStart, true);
    }
    engine().clock().setTimeScale(0);
  } else if (tag == "BoostTutorial") {
    engine().clock().setTimeScale(0);
    if (TwoDGameManager* m = manager()) show(m->TutorailImageBoost, true);
  } else if (tag == "BoostSpeedTutorial") {
    engine().clock().setTimeScale(0);
    if (TwoDGameManager* m = manager()) show(m->tutorialSpeedCollider, true);
  }
}

void TwoDTrainCollisionScript::trainContact() {
  TwoDGameManager* m = manager();
  // After a win the coins are paid and the complete panel is pending; a failure now would stop the
  // clock before that panel and its unlock arrive.
  if (m && m->levelWon()) return;
  // The steps scheduled below need the clock running, even if a tutorial had stopped it or a boost
  // had changed its speed.
  engine().clock().setTimeScale(1);
  if (m && TwoDGameManager::soundOn())
    if (AudioSource* music = m->audioSource.get()) music->play();
  if (rh::BezierFollow* shared = rh::BezierFollow::_instance.get().get(); shared && shared->BoostCanves) {
    engine().log().debug("BezierFollow._instance.BoostCanves");
    show(shared->BoostCanves, false);
  }
  if (m) show(m->tutorialCollider, false);
  // Set before the delayed calls so that the guard in onTriggerEnter2D holds until missionFail
  // clears it.
  levelfail = true;
  invoke(&TwoDTrainCollisionScript::ExplosionParticals, kExplosionDelay);
  invoke(&TwoDTrainCollisionScript::TrainBreaksOnLevelFail, kHaltDelay);
  if (m) show(m->pauseButton, false);
  engine().log().debug("Level Fail...Try Again...");
  if (engine().hasDevice() && Keys::Vibration.get() == "True") engine().device().vibrate();
  invoke(&TwoDTrainCollisionScript::missionFail, kFailPanelDelay);
}

void TwoDTrainCollisionScript::ExplosionParticals() {
  TwoDGameManager* m = manager();
  GameObject* source = m ? m->ExplosionParticals.get() : nullptr;
  if (!source) return;
  if (GameObject* copy = world().instantiate(*source, transform().position(), quatIdentity())) {
    // The copy is switched on explicitly because the template may be kept inactive in the scene.
    copy->setActive(true);
    world().destroy(copy, 1);
  }
}

void TwoDTrainCollisionScript::TrainBreaksOnLevelFail() {
  // This reaches the shared train instance, not necessarily the one that was hit; the bogy
  // modifiers are class-wide, so one write each covers every bogy reading them.
  if (rh::BezierFollow* shared = rh::BezierFollow::_instance.get().get()) shared->speedModifier = 0;
  bogyBF::speedModifier = 0;
  bogyBF2::speedModifier = 0;
  bogyBF3::speedModifier = 0;
}

void TwoDTrainCollisionScript::missionFail() {
  const int level = MenuScript::TrainManagerSelectedLevel;
  sdk::progressionEvent(ProgressionStatus::Fail, "Mode2dLevel", level + 1);
  TwoDGameManager* m = manager();
  if (m) show(m->MissionFailPanel, true);
  // The failure sequence is over, so the contact guard opens again.
  levelfail = false;
  if (AdsManagerWrapper* a = AdsManagerWrapper::Instance.get().get()) {
    a->ShowInterstitial();
    a->ShowRectBanner(AdPosition::BottomRight);
  }
  if (m)
    if (AudioSource* music = m->audioSource.get()) music->pause();
  // Stops play behind the fail panel; the clock stays at 0 until something else sets it.
  engine().clock().setTimeScale(0);
}

}  // namespace rh
