#include "modes/race/match_making.h"

#include <string>

#include "menu/menu_script.h"
#include "modes/race/opponents.h"
#include "modes/race/profile_management.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "progress/keys.h"

namespace rh::KVX {

namespace {

const SpriteId* flagOf(int country) {
  ProfileManagement* profile = ProfileManagement::Instance.get().get();
  if (!profile || country < 0 || country >= int(profile->Flags.size())) return nullptr;
  return &profile->Flags[size_t(country)];
}

void showFlag(const Ref<Image>& image, int country) {
  Image* i = image.get();
  const SpriteId* flag = flagOf(country);
  if (i && flag) i->sprite = *flag;
}

void setText(const Ref<Text>& text, const std::string& s) {
  if (Text* t = text.get()) t->setText(s);
}

void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

}  // namespace

void MatchMaking::onCreate() {
  if (MatchMaking* other = Instance.get().get(); other && other != this) {
    *duplicate_ = true;
    world().destroy(this);
    return;
  }
  Instance = Ref<MatchMaking>(this);
}

void MatchMaking::play(const ClipId& clip) {
  if (AudioSource* source = gameObject().getComponent<AudioSource>()) source->playOneShot(clip, 1);
}

void MatchMaking::FindMatch(int CurrentRaceLevel) {
  if (*duplicate_) return;
  // One match at a time: a second call while one runs would take the fee twice.
  if (isInvoking(&MatchMaking::RandomEnemySelection) || isInvoking(&MatchMaking::DeductCoins) ||
      isInvoking(&MatchMaking::TravelToRace))
    return;
  if (Keys::HighScoreDB.get() < kFee) {
    // A lost race reopens the grid without the menu's own entry check.
    if (MenuScript* menu = MenuScript::instance())
      if (GameObject* p = menu->InsufficientPanel.get()) p->setActive(true);
    return;
  }
  // Shown before the click: the panel's own audio source plays only while it is active.
  gameObject().setActive(true);
  if (Keys::SoundStatus.get() == "True") play(btn_click);
  current_Race_lvl_index = CurrentRaceLevel + 1;
  show(SelectingOverlay, true);
  Keys::CurrentRaceLevel.set(CurrentRaceLevel);
  Keys::SelectedRaceLevel.set(CurrentRaceLevel);
  showFlag(PlayerFlag, ProfileManagement::Player_Country());
  setText(PlayerName, ProfileManagement::Player_Name());
  shuffleTime = engine().random().range(1.0f, 3.0f);
  invoke(&MatchMaking::RandomEnemySelection, kOverlayTime);
}

void MatchMaking::RandomEnemySelection() {
  show(SelectingOverlay, false);
  if (shuffleTime > 0) {
    // Every country and every name can come up.
    c = engine().random().range(0, kCountryCount);
    n = engine().random().range(0, kOpponentsPerCountry);
    showFlag(OpponentFlag, c);
    setText(OpponentName, std::string(opponentName(c, n)));
    play(sound);
    invoke(&MatchMaking::RandomEnemySelection, kShuffleStep);
  } else {
    Keys::KVX_Opponent_Country.set(c);
    Keys::KVX_Opponent_Index.set(n);
    cancelInvoke(&MatchMaking::RandomEnemySelection);
    if (ClipPlayer* anim = gameObject().getComponent<ClipPlayer>()) anim->play();
    rem = Keys::HighScoreDB.get() - kFee;
    Keys::HighScoreDB.set(rem);
    DeductCoins();
  }
  shuffleTime -= deltaTime() + kShuffleStep;
}

void MatchMaking::DeductCoins() {
  if (coins <= 0) {
    cancelInvoke(&MatchMaking::DeductCoins);
    invoke(&MatchMaking::TravelToRace, kTravelDelay);
    return;
  }
  coins -= std::min(kFeeStep, coins);
  setText(Coins, std::to_string(rem + coins));
  for (const Ref<RectTransform>& icon : _coins) {
    RectTransform* r = icon.get();
    if (!r) continue;
    GameObject* copy = world().instantiate(r->gameObject(), r->gameObject().parent());
    copy->setActive(true);
    play(Coin_Sound);
    world().destroy(copy, kCoinLife);
  }
  invoke(&MatchMaking::DeductCoins, kShuffleStep);
}

void MatchMaking::TravelToRace() {
  show(LoadingScreen, true);
  gameObject().setActive(false);
  // The race grid closes before the load, as the other modes' grids do, so its
  // close event reaches the menu's analytics listener while that still exists.
  if (MenuScript* menu = MenuScript::instance()) show(menu->RaceModeLevelsPanel, false);
  engine().scenes().loadSceneAsync("RaceScene");
}

}  // namespace rh::KVX
