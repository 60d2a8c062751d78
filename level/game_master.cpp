/*
 * Runs a driving level by polling: each frame reads the flags set on the train, and clearing a
 * stop or junction flag here marks that event as handled. Stops go through DoorsOpenAll, which
 * picks the intermediate or the final branch; the intermediate one gives control back later
 * through TrainMoveAgain, the final one schedules the payout. Failure freezes the clock and
 * pausing nearly does, so leaving for another scene goes through leaveTo, which sets the time
 * scale back to 1 first. Object references are tested at use, so an empty one skips its effect
 * instead of ending the step.
 */
#include "level/game_master.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "driving/train_collision_script.h"
#include "driving/train_move.h"
#include "driving/traffic_car_collision.h"
#include "level/level_numbers.h"
#include "menu/menu_script.h"
#include "modes/race/ai_race_train.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/path/junction_control.h"
#include "platform/sdk/sdk_services.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "services/links.h"
#include "services/lumen_analytics.h"
#include "services/orvo_wrapper.h"
#include "services/rewarded_offers.h"

namespace rh {

namespace {

constexpr const char* kProgressionGroup = "Mode1Level";
constexpr int kMenuBuildIndex = 1;
constexpr int kSmallIndicatorStyle = 2;  // the platform's small spinner

// May give null, so callers test the result before each use.
AdsManagerWrapper* ads() { return AdsManagerWrapper::Instance.get().get(); }

// C#-style "{0:000}": rounded half away from zero, zero-padded to `digits`.
std::string padded(float value, int digits) {
  // The width is a minimum: 7.3 with 2 digits gives "07", while 1234 with 3 digits stays "1234". A
  // minus sign takes one of the places, so -5 with 3 digits gives "-05".
  const long v = std::lround(value);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld", digits, v);
  return buf;
}

// An empty reference is skipped, so a scene can leave out objects its level does not use.
void show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->setActive(shown);
}

}  // namespace

// The setting is stored as text and compared exactly: only "True" with a capital T turns sound on.
bool GameMaster::soundOn() const { return Keys::SoundStatus.get() == "True"; }

// ---- creation and start ----

void GameMaster::onCreate() {
  _instance = Ref<GameMaster>(this);
  // The panel is on only while the rank object below it is looked up and the scene starts; onStart
  // hides it again.
  show(RaceBtnPanel, true);
  RankShowText = Ref<GameObject>(engine().world().findPath("Canvas/PanelRaceBtnsPanel/RankShow"));
  Keys::TrainDB.set(0);
  // Outside levels 1 to 11 the train and its buttons keep the state the scene gave them.
  if (levels::inRange(levels::current(), 1, 11)) {
    show(PassangerTrain, true);
    show(PassangerTrain_BrakeBtn, true);
    show(PassangerTrain_HornBtn, true);
    show(CargoTrain_BrakeBtn, false);
    show(CargoTrain_HornBtn, false);
  }
}

void GameMaster::onStart() {
  // Only reports the gap; start-up goes on, and the steps that use these two references test them
  // again. The explicit bool gives both pairs the same type, which the braced list needs.
  for (const auto& [present, field] : {std::pair{bool(TrainCollisionScriptScript), "TrainCollisionScriptScript"},
                                       std::pair{bool(TrackChangeSlider), "TrackChangeSlider"}})
    if (!present) engine().log().error(path() + ": GameMaster." + field + ": missing reference");

  if (OrvoWrapper* orvo = OrvoWrapper::Instance.get().get()) orvo->BannerShowHandler();
  // Replaces whatever the scene bound to hornSound, and may leave it empty if the object has no
  // audio source.
  if (GameObject* o = hornSounds.get()) hornSound = Ref<AudioSource>(o->getComponent<AudioSource>());
  if (GameObject* o = brakeSounds.get()) brakeSound = Ref<AudioSource>(o->getComponent<AudioSource>());
  invoke(&GameMaster::GamePlay_Scene_Open, 2);
  TrainSelection_sound();
  GameObject* canvas = engine().world().find("AdsCanvas");
  adsCanvas = Ref<Transform>(canvas ? &canvas->transform() : nullptr);
  if (engine().hasDevice()) engine().device().setActivityIndicator(false, 0);
  if (GameObject* rank = RankShowText.get()) rank->setActive(levels::inRange(levels::current(), 16, 20));
  // The driving controls stay hidden until DoorsClosedAll shows them, so the player closes the
  // doors before driving off.
  show(RaceBtnPanel, false);
  // The level begins with open doors. This also queues the door sound and an announcement, 3 and 5
  // seconds from now.
  DoorsOpenAll();
  if (Slider* bar = DistanceScrolbar.get()) bar->setMaxValue(Distance);
  if (TrainCollisionScript* train = TrainCollisionScriptScript.get()) train->MissionFailedBool = false;
  Keys::Next.set(0);
}

void GameMaster::GamePlay_Scene_Open() {
  // The level number is read when the event is sent, here two seconds after start.
  sdk::progressionEvent(ProgressionStatus::Start, kProgressionGroup, MenuScript::newLevelNo);
  if (LumenAnalytics* lumen = LumenAnalytics::Instance.get().get()) lumen->LogEvent("Mode1_GamePlay_Scene_Opened");
}

void GameMaster::TrainSelection_sound() {
  if (!soundOn()) return;
  if (AudioSource* bg = bgAudioSource.get()) {
    bg->clip = Bg_game_play_sound;
    bg->volume = 0.3f;
    bg->play();
  }
}

// ---- read-outs ----

void GameMaster::onPhysicsStep() {
  const float speed = TrainEngineController ? TrainEngineController->Speed : 0;
  // The two factors make 9 in all: a Speed of 10 shows as "090".
  kph = speed * 2.5f * 3.6f;
  if (Text* t = KPH.get()) t->setText(padded(kph, 3));
  // Whole units over 100, not whole hundreds: 730.9 reads 7.3, and the
  // distance message's exact 4 needs Distance from 400 to below 401.
  DistnaceinKM = float(int(Distance)) / 100;
  // The text is rounded to whole units, so 7.3 shows as "07"; the fraction is kept only in
  // DistnaceinKM.
  if (Text* t = StationDistance.get()) t->setText(padded(DistnaceinKM, 2));
  // The fill depends on the step length as well as the speed: at Speed 10 and a step of 0.02 s it
  // is 0.02 * 5000 / 210, about 0.48.
  if (Image* gauge = FillKPH.get()) gauge->setFillAmount(deltaTime() * (speed * 100 * 5 / 210));
  if (Slider* bar = DistanceScrolbar.get()) bar->setValue(Distance);
}

// ---- the per-frame steps ----

void GameMaster::onFrame() {
  if (gameObject().tag() == "ReduceSpeed") {
    show(ReduceSpeedMsg, true);
    // Queued again on each frame the tag holds. The call also clears ReduceSpeedShowBool, so this
    // message uses up the distance-based one too.
    invoke(&GameMaster::ReduceSpeedMsg_Disable, 1.5f);
  }
  // Runs before the stop and failure checks below, so they see a race result in the frame it is
  // decided.
  raceResult();
  switchJunction();
  reduceSpeedByDistance();
  finalStop();
  TrainCollisionScript* train = TrainCollisionScriptScript.get();
  // Handling the stop clears both TrainStopBoolMulti and TrainStopCounter, so this fires once per
  // stop, and not again if finalStop has just dealt with it.
  if (train && train->TrainStopBoolMulti && train->TrainStopCounter == 1) DoorsOpenAll();
  if (train && train->MissionFailedBool) failureSequence();
  if (TrafficCarCollision::MissionFailedBool) failureSequence();
  // A lost race fails the level only once AiRaceTrain::counter is 2 as well; PlayerWinCounter
  // alone is not enough.
  if (levels::inRange(levels::current(), 16, 20) && PlayerWinCounter == 2 && AiRaceTrain::counter == 2)
    failureSequence();
}

void GameMaster::raceResult() {
  const RaceTrainCol* rival = RaceTrainColScript.get();
  const TrainCollisionScript* train = TrainCollisionScriptScript.get();
  if (!rival || !train) return;
  // The first arrival decides. When both counters are 1 neither branch matches, so the earlier
  // result stands.
  if (rival->AITraincounter == 1 && train->PlayerTraincounter == 0) {
    engine().log().debug("Player Lost");
    PlayerWinCounter = 2;
  } else if (rival->AITraincounter == 0 && train->PlayerTraincounter == 1) {
    engine().log().debug("Player Wins");
    PlayerWinCounter = 1;
  }
}

void GameMaster::switchJunction() {
  TrainCollisionScript* train = TrainCollisionScriptScript.get();
  const Slider* slider = TrackChangeSlider.get();
  if (!train || !slider) return;
  const float v = slider->value();
  if (v >= 0 && v <= 0.4f) {
    // Between 0.2 and 0.8 the slider does nothing. Clearing the flag after the toggle is what
    // keeps a slider held at one side from switching the junction back and forth every frame.
    if (v <= 0.2f && train->TrackChangeLefttBool) {
      toggleCurrentJunction(train->i);
      train->TrackChangeLefttBool = false;
    }
  } else if (v >= 0.8f && v <= 1 && train->TrackChangeRightBool) {
    toggleCurrentJunction(train->i);
    train->TrackChangeRightBool = false;
  }
}

void GameMaster::toggleCurrentJunction(int i) {
  // Trigger numbers start at 1, so trigger 1 uses entry 0. For 0 or less the subtraction wraps to
  // a huge index, which the i >= 1 test keeps out.
  const size_t index = size_t(i - 1);
  JunctionControl* junction = nullptr;
  if (i >= 1 && index < TrackChangeObject.size())
    if (const GameObject* o = TrackChangeObject[index].get()) junction = o->getComponent<JunctionControl>();
  if (!junction) {
    // The caller clears its flag even after this failure, so a bad trigger logs one line and not
    // one per frame.
    engine().log().error(path() + ": GameMaster.TrackChangeObject: no junction control for junction trigger " +
                         std::to_string(i) + " (" + std::to_string(TrackChangeObject.size()) + " junctions)");
    return;
  }
  junction->Toggle();
}

void GameMaster::reduceSpeedByDistance() {
  // The exact comparison works because DistnaceinKM comes from a whole number: 400 / 100 is
  // exactly 4, while 401 gives 4.01. The message is shown again each frame until the first queued
  // call clears ReduceSpeedShowBool, 1.5 seconds later.
  if (levels::inRange(levels::current(), 1, 20) || DistnaceinKM != 4 || !ReduceSpeedShowBool) return;
  show(ReduceSpeedMsg, true);
  invoke(&GameMaster::ReduceSpeedMsg_Disable, 1.5f);
}

void GameMaster::finalStop() {
  TrainCollisionScript* train = TrainCollisionScriptScript.get();
  // handleFinalStop, reached through DoorsOpenAll below, clears MissionCompleteBool, and that is
  // what ends this step.
  if (!train || !train->TrainStopBool || !train->MissionCompleteBool) return;
  show(congratulations_text, true);
  if (levelNum == 10) levelNum = 0;
  Keys::CurrentUnlockLevel.set(levelNum);
  invoke(&GameMaster::DoorsOpenAll, 2);
  DoorsOpenAll();
}

// Runs on every frame its condition holds; the sound, the ad placeholder,
// the failed event and the interstitial request are once per level (one
// failure is one failed event, however long the panel stays up).
void GameMaster::failureSequence() {
  if (LevelFailedAd) {
    if (soundOn())
      if (AudioSource* bg = bgAudioSource.get()) bg->playOneShot(fail_sound);
    LevelFailedAd = false;
    // child(2) is the third child, so the canvas must hold at least three.
    if (Transform* canvas = adsCanvas.get(); canvas && canvas->childCount() > 2)
      canvas->child(2)->gameObject().setActive(true);
    QuillFailLog();
  }
  show(RaceBtnPanel, false);
  show(MissionFailed, true);
  if (!adShown) {
    if (AdsManagerWrapper* a = ads()) {
      a->ShowInterstitial();
      a->ShowRectBanner(AdPosition::BottomRight);
    }
    // Set even when there is no ads wrapper, so the request is not tried again on later frames.
    adShown = true;
  }
  // Set again on every frame the failure holds, so a button that restarts time must also clear the
  // failure flag or the clock stops again.
  engine().clock().setTimeScale(0);
}

void GameMaster::QuillFailLog() {
  sdk::progressionEvent(ProgressionStatus::Fail, kProgressionGroup, MenuScript::newLevelNo);
}

void GameMaster::QuillCOMPLETELog() {
  // Reads the current level number, so it has to be sent before Next() raises newLevelNo.
  sdk::progressionEvent(ProgressionStatus::Complete, kProgressionGroup, MenuScript::newLevelNo);
}

// ---- doors and stops ----

void GameMaster::setDoors(bool open) {
  for (const Ref<Animator>* a : {&TrainEngineAnim, &TrainBuggy1Anim, &TrainBuggy2Anim, &TrainBuggy3Anim, &TrainBuggy4Anim})
    if (Animator* anim = a->get()) {
      // The two parameters are written together so that they are opposites after every call.
      anim->setBool("DoorOpen", open);
      anim->setBool("DoorClosed", !open);
    }
}

void GameMaster::DoorsOpenAll() {
  invoke(&GameMaster::doorOpenSound, 3);
  invoke(&GameMaster::nextTrainSound, 5);
  setDoors(true);
  const TrainCollisionScript* train = TrainCollisionScriptScript.get();
  const int level = levels::current();
  // The intermediate stop is tested first and wins if both stop flags are set. Levels 16 to 20
  // reach the final branch only after a won race, with a payout delay of 11 seconds instead of 5.
  if (train && train->TrainStopBoolMulti && train->TrainStopCounter == 1)
    handleIntermediateStop();
  else if (train && train->TrainStopBool && levels::inRange(level, 1, 15))
    handleFinalStop(5);
  else if (train && train->TrainStopBool && levels::inRange(level, 16, 20) && PlayerWinCounter == 1)
    handleFinalStop(11);
  show(OpenDoorBtn, false);
  engine().log().debug("4");
}

void GameMaster::handleIntermediateStop() {
  // Must come first: it shows RaceBtnPanel and hides PassangerExit0, and the two loops below
  // reverse both. It also clears TrainStopBoolMulti, so the same stop is not handled twice.
  DoorsClosedAll();
  show(ExitCamera0, true);
  for (const Ref<GameObject>* o :
       {&MainStaticCamera, &RaceBtnPanel, &StationDistinationPointMulti, &MissionFailedColliderMulti, &PassangerEnter0,
        &StaticPassanger0})
    show(*o, false);
  for (const Ref<GameObject>* o : {&PassangerExit0, &PassangerEnterAgian0, &PassangerEnter}) show(*o, true);
  // The exit camera and the hidden controls last until this call, 25.5 seconds later.
  invoke(&GameMaster::TrainMoveAgain, 25.5f);
  if (TrainCollisionScript* train = TrainCollisionScriptScript.get()) train->TrainStopCounter = 0;
}

void GameMaster::handleFinalStop(float payoutDelay) {
  ExitCamBool = true;
  show(RaceBtnPanel, false);
  show(StationDistinationPoint, false);
  show(PassangerEnter, false);
  show(PassangerExit, true);
  invoke(&GameMaster::MissionCompleteMsg, payoutDelay);
  // Keeps finalStop from starting the same completion again on the next frame.
  if (TrainCollisionScript* train = TrainCollisionScriptScript.get()) train->MissionCompleteBool = false;
}

void GameMaster::DoorsClosedAll() {
  // True when called from handleIntermediateStop. At the close button after that stop the flag is
  // already clear, so this part is skipped and only the panel, sound and doors below follow.
  if (TrainCollisionScript* train = TrainCollisionScriptScript.get(); train && train->TrainStopBoolMulti) {
    AiRaceTrain::counter = 1;
    show(PassangerExit0, false);
    train->TrainStopBoolMulti = false;
  }
  show(RaceBtnPanel, true);
  if (soundOn())
    if (AudioSource* other = OtherbgSoundsAudioSource.get()) {
      const ClipId* clips[] = {&DoorsClose_Sound1, &DoorsClose_Sound2, &DoorsClose_Sound3, &DoorsClose_Sound4};
      // The range bounds go with the four entries above; change them together when adding a clip.
      other->playOneShot(*clips[engine().random().range(0, 4)], 0.8f);
    }
  setDoors(false);
  show(CloseDoorBtn, false);
  engine().log().debug("3");
}

void GameMaster::doorOpenSound() {
  if (!soundOn()) return;
  if (AudioSource* other = OtherbgSoundsAudioSource.get()) other->playOneShot(DoorsOpen_Sound, 1);
}

// The announcement ignores the sound setting, as the station's own voice does.
void GameMaster::nextTrainSound() {
  AudioSource* other = OtherbgSoundsAudioSource.get();
  if (!other) return;
  const ClipId* clips[] = {&NextTrain_Sound, &DelayedTrain_Sound, &cancelledTrain_Sound, &approchingTrain_Sound};
  other->playOneShot(*clips[engine().random().range(0, 4)]);
}

void GameMaster::TrainMoveAgain() {
  // Releases the brakes first, then undoes the camera and panel changes of handleIntermediateStop.
  // The doors are left to the player, through the button shown next.
  if (TrainMove* move = engine().world().findFirst<TrainMove>()) move->BrakesApplyOFF_Click();
  show(CloseDoorBtn, true);
  show(MainStaticCamera, true);
  show(RaceBtnPanel, true);
  show(ExitCamera0, false);
}

void GameMaster::ReduceSpeedMsg_Disable() {
  show(ReduceSpeedMsg, false);
  ReduceSpeedShowBool = false;
}

// ---- buttons ----

void GameMaster::clickSound() {
  if (!soundOn()) return;
  if (AudioSource* own = gameObject().getComponent<AudioSource>()) own->playOneShot(btn_click, 1);
}

void GameMaster::hideAdsCanvasChildren() {
  // Touches at most the first three children, which include the completion and failure ones; a
  // canvas with two children has only 0 and 1 switched off.
  if (Transform* canvas = adsCanvas.get())
    for (int c = 0; c < 3 && c < canvas->childCount(); ++c) canvas->child(c)->gameObject().setActive(false);
}

void GameMaster::leaveTo(int buildIndex) {
  // Undoes the 0 of a failure or the 0.0001 of a pause. Next() relies on this line, as it does not
  // reset the time scale itself.
  engine().clock().setTimeScale(1);
  startRoutine(Load());
  engine().scenes().loadScene(buildIndex);
}

void GameMaster::Pause_Click() {
  if (AdsManagerWrapper* a = ads()) {
    a->ShowInterstitial();
    a->ShowRectBanner(AdPosition::BottomRight);
  }
  // The horn and brake sounds are stopped, not just paused, so Resume_Click does not bring them
  // back.
  if (AudioSource* s = brakeSound.get()) s->stop();
  if (AudioSource* s = hornSound.get()) s->stop();
  if (TrainMove* move = engine().world().findFirst<TrainMove>()) move->BrakesApplyOFF_Click();
  if (AudioSystem* audio = AudioSystem::current()) audio->setPaused(true);
  show(RaceBtnPanel, false);
  show(PausePanel, true);
  clickSound();
  // Not 0: timers driven by the time scale still creep on behind the pause panel.
  engine().clock().setTimeScale(0.0001f);
}

void GameMaster::Resume_Click() {
  if (AdsManagerWrapper* a = ads()) a->HideRectBanner();
  // Audio is resumed before clickSound below, so the click is not played into a paused system.
  if (AudioSystem* audio = AudioSystem::current()) audio->setPaused(false);
  show(RaceBtnPanel, true);
  show(PausePanel, false);
  engine().clock().setTimeScale(1);
  clickSound();
}

void GameMaster::Restart_Click() {
  if (AdsManagerWrapper* a = ads()) a->HideRectBanner();
  // Writes the saved train index back as the selected train; Menu_Click and Next do the same on
  // their way out.
  Keys::TruckSelected.set(VideoForTrialReward::saveTrainIndex);
  engine().clock().setTimeScale(1);
  hideAdsCanvasChildren();
  if (AudioSystem* audio = AudioSystem::current()) audio->setPaused(false);
  // Otherwise onFrame could run failureSequence from this flag again and set the time scale back
  // to 0.
  if (TrainCollisionScript* train = TrainCollisionScriptScript.get()) train->MissionFailedBool = false;
  leaveTo(engine().scenes().activeIndex());
  clickSound();
}

void GameMaster::Menu_Click() {
  if (AdsManagerWrapper* a = ads()) a->HideRectBanner();
  Keys::TruckSelected.set(VideoForTrialReward::saveTrainIndex);
  Keys::Mainmenu.set(0);
  engine().clock().setTimeScale(1);
  hideAdsCanvasChildren();
  MenuScript::active_any_panel = true;
  if (AudioSystem* audio = AudioSystem::current()) audio->setPaused(false);
  if (TrainCollisionScript* train = TrainCollisionScriptScript.get()) train->MissionFailedBool = false;
  clickSound();
  leaveTo(kMenuBuildIndex);
}

void GameMaster::Next() {
  if (AdsManagerWrapper* a = ads()) a->HideRectBanner();
  Keys::TruckSelected.set(VideoForTrialReward::saveTrainIndex);
  // Read before any load is requested, since both the stored level number and the choice of next
  // scene depend on the level just played.
  const int index = engine().scenes().activeIndex();
  // This way back to the menu leaves newLevelNo, lvl_Index and the "Next" key as they are; only
  // the path below moves on a level.
  if (MenuScript::goBacktoCareerLevelSelection) {
    leaveTo(kMenuBuildIndex);
    return;
  }
  MenuScript::newLevelNo = MenuScript::newLevelNo + 1;
  MenuScript::lvl_Index = MenuScript::lvl_Index + 1;
  Keys::Mainmenu.set(1);
  hideAdsCanvasChildren();
  MenuScript::active_any_panel = true;
  clickSound();
  // The menu reads "Next" as the finished level's number, not its build index.
  Keys::Next.set(levels::levelNumber(index));
  MenuScript::isOpenLevelScreen = true;
  leaveTo(levels::nextGameScene(engine().scenes(), index));
}

void GameMaster::train_Left_Move() {
  // 0.1 lies inside the left zone of switchJunction, which toggles the junction on a later frame
  // if the left flag is set; 0.9 does the same for the right.
  if (Slider* s = TrackChangeSlider.get()) s->setValue(0.1f);
  timeScale_1();
}

void GameMaster::train_Right_Move() {
  if (Slider* s = TrackChangeSlider.get()) s->setValue(0.9f);
  timeScale_1();
}

void GameMaster::timeScale_1() {
  if (TrainCollisionScript* train = TrainCollisionScriptScript.get()) {
    // Both hints are hidden whichever side was chosen.
    for (const Ref<Image>* hint : {&train->point_image_left, &train->point_image_right})
      if (Image* im = hint->get()) im->gameObject().setActive(false);
  }
  engine().clock().setTimeScale(1);
}

void GameMaster::waterEffectOn() { show(trainDoor, true); }

void GameMaster::waterEffectOff() { show(trainDoor, false); }

void GameMaster::RateUs() { openNamedLink("rateUs"); }

// Spins the busy indicator through the scene change; the next level's start
// step stops it.
Routine GameMaster::Load() {
  if (engine().hasDevice()) engine().device().setActivityIndicator(true, kSmallIndicatorStyle);
  // Nothing follows the wait; it is the co_await that makes this function a coroutine, as its
  // Routine return type needs.
  co_await wait::nextFrame();
}

}  // namespace rh
