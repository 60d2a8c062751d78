/*
 * Runs one race from scene load to the way back to the menu. onCreate calls SetupRace, which reads
 * the stored choices once, readies both trains and cameras, and keeps the level, countries and
 * rival name for the end of the race. StartCountdown repeats itself on a timer and hands over to
 * StartRace, which releases the rival. EndRace shows the result and starts AddCoins, another
 * self-repeating timer, which reveals NextButton when it is done. Empty references and indexes
 * outside a table are skipped, so a partly filled scene still runs.
 */
#include "modes/race/race_manager.h"

#include <algorithm>
#include <type_traits>

#include "modes/race/opponents.h"
#include "modes/race/train_ai_controllerzz.h"
#include "platform/audio/audio_source.h"
#include "platform/render/renderers.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "services/lumen_analytics.h"
#include "services/orvo_wrapper.h"

namespace rh {

namespace {

constexpr const char* kGoText = "!!    GO    !!";
constexpr float kCountdownStep = 1;  // s between the countdown texts
constexpr float kLeaveDelay = 1;     // s from NextButton to the menu load
constexpr float kPayoutDelay = 1;    // s from the end of the race to the first payout step
constexpr int kRivalTrainFrom = 10;  // from this race level on the rival is always AI_Trains[0]

// A GameObject is switched itself; for a component the whole object that carries it is switched.
// An empty reference does nothing.
template <class T>
void show(const Ref<T>& r, bool shown) {
  if (T* c = r.get()) {
    if constexpr (std::is_same_v<T, GameObject>) c->setActive(shown);
    else c->gameObject().setActive(shown);
  }
}

void setText(const Ref<Text>& t, const std::string& text) {
  if (Text* x = t.get()) x->setText(text);
}

// Null when `i` is outside the table, so callers test the pointer instead of the index. The sign
// is tested first because -1 cast to size_t would be a huge number.
template <class T>
const T* at(const std::vector<T>& v, int i) {
  return i >= 0 && size_t(i) < v.size() ? &v[size_t(i)] : nullptr;
}

// An index without a sprite leaves the image as the scene set it.
void setSprite(const Ref<Image>& image, const std::vector<SpriteId>& sprites, int i) {
  Image* img = image.get();
  const SpriteId* s = at(sprites, i);
  if (img && s) img->sprite = *s;
}

// The camera follows "the parent of the parent" the triggers see: the first
// child of the train's locomotive.
void follow(SmoothFollow* cam, TrainManager& train) {
  if (!cam) return;
  Transform& t = train.transform();
  if (t.childCount() > 0 && t.child(0)->childCount() > 0) cam->Target1 = Ref<Transform>(t.child(0)->child(0));
  // Runs even when the train has no such child; the camera then keeps the Target1 it had.
  cam->Setup();
}

AdsManagerWrapper* ads() { return AdsManagerWrapper::Instance.get().get(); }

}  // namespace

// A scene without the table has nothing to index: no error line for it.
int RaceManager::checkedIndex(const IntKey& key, size_t size) {
  return size == 0 ? 0 : KVX::storedIndex(key, int(size));
}

void RaceManager::putFlag(TrainManager& train, const TextureId& texture) {
  MeshRenderer* flag = train.Flag.get();
  if (!flag || flag->materials.empty()) return;
  Material& m = flag->material(0);
  m.setTexture("_MainTex", texture);
  m.setTexture("_EmissionMap", texture);
}

void RaceManager::onCreate() {
  // Set before SetupRace, so objects that setup switches on can already find the manager.
  _instance = Ref<RaceManager>(this);
  SetupRace();
}

void RaceManager::onStart() {
  if (LumenAnalytics* lumen = LumenAnalytics::Instance.get().get()) lumen->LogEvent("Mode2_GamePlay_Scene_Opened");
}

void RaceManager::onDestroy() {
  // A newer manager may have taken _instance before this one is destroyed; only its own entry is
  // cleared.
  if (_instance.get().get() == this) _instance = Ref<RaceManager>();
}

void RaceManager::SetupRace() {
  if (OrvoWrapper* orvo = OrvoWrapper::Instance.get().get()) orvo->BannerShowHandler();

  playerCountry_ = KVX::storedPlayerCountry();
  opponentCountry_ = KVX::storedOpponentCountry();
  // The name is looked up by country and index together, so opponentCountry_ must be read first.
  opponentName_ = std::string(KVX::opponentName(opponentCountry_, KVX::storedOpponentIndex()));
  level_ = checkedIndex(Keys::CurrentRaceLevel, Levels.size());
  const int train = checkedIndex(Keys::SelectedTrain, Player_Trains.size());

  setSprite(PlayerFlag, FlagSprites, playerCountry_);
  setText(PlayerName, Keys::KVX_Player_Name.get());

  const TrackPair* pair = at(Levels, level_);
  if (pair) show(pair->PairObject, true);

  const Ref<TrainManager>* player = at(Player_Trains, train);
  P_T = player ? *player : Ref<TrainManager>();
  // The line and flag are in place before the train is switched on, so whatever runs on activation
  // finds them.
  if (TrainManager* p = P_T.get()) {
    if (pair) p->Spline = pair->Track1;
    if (const TextureId* tex = at(Countries, playerCountry_)) putFlag(*p, *tex);
    p->gameObject().setActive(true);
  }

  // Below level 10 the draw skips the player's own train index.
  const int rivals = int(AI_Trains.size());
  int rival = 0;
  // The draw is an offset from the player's index, wrapped round the table: with 5 rivals, train 3
  // and a draw of 2, (2 + 3 + 1) % 5 gives rival 1. With a single rival train the result is 0
  // whatever the draw.
  if (level_ < kRivalTrainFrom && rivals > 0) rival = (engine().random().range(0, rivals - 1) + train + 1) % rivals;
  const Ref<TrainManager>* ai = at(AI_Trains, rival);
  AI_T = ai ? *ai : Ref<TrainManager>();
  TrainAiControllerzz* controller = nullptr;
  if (TrainManager* r = AI_T.get()) {
    controller = r->gameObject().getComponent<TrainAiControllerzz>();
    if (pair) r->Spline = pair->Track2;
    // Replaces the controller's own Max_Speed: 14 at level index 0, 24 at index 5.
    if (controller) controller->Max_Speed = float(level_ * 2 + 14);
    if (const TextureId* tex = at(Countries, opponentCountry_)) putFlag(*r, *tex);
  }
  setText(OpponentName, opponentName_);
  setSprite(OpponentFlag, FlagSprites, opponentCountry_);
  if (TrainManager* r = AI_T.get()) {
    r->gameObject().setActive(true);
    if (controller && pair) controller->DifficultyLevel = pair->Difficulty;
  }

  // setup() needs its place here: both trains have their Spline and are active by now, and the
  // cameras look up the train's children only after it.
  if (TrainManager* p = P_T.get()) {
    p->setup();
    follow(PlayerTrainCam.get(), *p);
  }
  if (TrainManager* r = AI_T.get()) {
    r->setup();
    follow(AITrainCam.get(), *r);
  }

  if (Button* next = NextButton.get()) {
    // The listener holds a Ref instead of `this`, so a click that comes after the manager is gone
    // finds null and returns.
    const Ref<RaceManager> self(this);
    next->onClick.addListener([self] {
      RaceManager* race = self.get();
      if (!race) return;
      FromRaceMode = true;
      race->invoke(&RaceManager::TravelToMainMenu, kLeaveDelay);
    });
  }
}

// Each call shows one text and schedules the next. From counter 3 the texts 3, 2 and 1 come at 0,
// 1 and 2 s, the go text at 3 s and StartRace at 4 s.
void RaceManager::StartCountdown() {
  Transform* panel = CountdownPanel.get();
  Text* text = panel && panel->childCount() > 0 ? panel->child(0)->gameObject().getComponent<Text>() : nullptr;
  if (counter != 0) {
    if (text) text->setText(std::to_string(counter));
    --counter;
    invoke(&RaceManager::StartCountdown, kCountdownStep);
    return;
  }
  if (text) text->setText(kGoText);
  // Back to the full count, so a later call would start again from 3.
  counter = 3;
  cancelInvoke(&RaceManager::StartCountdown);
  invoke(&RaceManager::StartRace, kCountdownStep);
}

void RaceManager::StartRace() {
  show(CountdownPanel, false);
  // TrainAiControllerzz::onFrame does nothing until this flag is set.
  if (TrainManager* r = AI_T.get())
    if (TrainAiControllerzz* c = r->gameObject().getComponent<TrainAiControllerzz>()) c->AiTrainStartBool = true;
  show(UI, true);
}

void RaceManager::EndRace(bool win) {
  // Both trains can touch a trigger in the same physics step: the first decides.
  if (raceEnded) return;
  raceEnded = true;

  if (const TrackPair* pair = at(Levels, level_)) show(pair->PairObject, false);
  show(P_T, false);
  show(AI_T, false);

  setSprite(img_PlayerFlag, FlagSprites, playerCountry_);
  setSprite(img_OpponentFlag, FlagSprites, opponentCountry_);
  setText(txt_PlayerName, Keys::KVX_Player_Name.get());
  setText(txt_OpponentName, opponentName_);

  // AddCoins runs later on a timer and reads the result from here.
  winner = win;
  show(UI, false);
  show(GameEndPanel, true);
  if (win) {
    // Only a win on the newest unlocked level opens another: with 4 selected and 4 unlocked the
    // limit becomes 5, while a win on level 2 leaves it alone.
    if (Keys::SelectedRaceLevel.get() == Keys::UnlockedRaceLevels.get())
      Keys::UnlockedRaceLevels.set(Keys::UnlockedRaceLevels.get() + 1);
    if (AdsManagerWrapper* a = ads()) a->ShowInterstitial();
    if (const Ref<GameObject>* o = at(winnerOverlay, 0)) show(*o, true);
    // The fixed base of the payout: AddCoins stores temp + coins at each step. It must be read
    // before the first step changes the balance.
    temp = Keys::HighScoreDB.get();
  } else {
    if (AdsManagerWrapper* a = ads()) a->ShowInterstitial();
    if (const Ref<GameObject>* o = at(winnerOverlay, 1)) show(*o, true);
  }
  // Scheduled after a loss too, since AddCoins is what brings up NextButton.
  invoke(&RaceManager::AddCoins, kPayoutDelay);
}

// Twenty calls 0.1 s apart count 50 each up to 1000, and the next call ends the chain and shows
// NextButton. After a loss the same steps pass without paying, so the button appears after the
// same wait.
void RaceManager::AddCoins() {
  if (coins >= kPayout) {
    coins = 0;
    cancelInvoke(&RaceManager::AddCoins);
    show(NextButton, true);
    return;
  }
  // The minimum trims the last step, so the total stays exact even if kPayout is no multiple of
  // kPayoutStep.
  coins += std::min(kPayoutStep, kPayout - coins);
  if (winner) {
    Keys::HighScoreDB.set(temp + coins);
    setText(Coins, std::to_string(Keys::HighScoreDB.get()));
    if (GameObject* icon = _coin.get()) {
      // A copy lives longer than several steps, so the icons overlap; _coin itself stays as the
      // template.
      GameObject* copy = world().instantiate(*icon, icon->parent());
      copy->setActive(true);
      world().destroy(copy, kCoinLife);
    }
    if (AudioSource* source = gameObject().getComponent<AudioSource>()) source->playOneShot(Coin_Sound);
  }
  invoke(&RaceManager::AddCoins, kStepDelay);
}

void RaceManager::Pause_Click() {
  // The time scale belongs to the engine, not the scene: it stays 0 until Resume_Click or
  // TravelToMainMenu puts it back to 1.
  engine().clock().setTimeScale(0);
  show(PauseScreen, true);
}

void RaceManager::Resume_Click() {
  engine().clock().setTimeScale(1);
  show(PauseScreen, false);
}

void RaceManager::TravelToMainMenu() {
  // Needed when leaving from the pause screen, or the menu would open with time stopped.
  engine().clock().setTimeScale(1);
  show(LoadingScreen, true);
  engine().scenes().loadSceneAsync("MainMenu");
}

}  // namespace rh
