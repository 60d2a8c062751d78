/*
 * Runs the garage, where the player pages through trains and buys, unlocks or picks one. The train
 * in view is index, which also selects its card, status, price and stored purchase flag. Paging
 * and buying end in CheckcurrentItem, which sets the buttons and stores an owned train as the
 * selection. Each opening rebuilds the lock states from the stored flags.
 */
#include "menu/tractor_container.h"

#include "platform/ui/canvas.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"

namespace rh {

namespace {
constexpr int kTrains = 8;
const std::string kLock = "lock";
const std::string kUnlock = "unlock";

void show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->setActive(shown);
}
}  // namespace

// Fetches the list's element for index, or logs an error and returns nullptr, so callers test the
// pointer. With a deduced return type, the definition must stand above its first use.
template <class V>
auto* TractorContainer::entry(V& list, const char* what) const {
  if (index >= 0 && index < int(list.size())) return &list[size_t(index)];
  engine().log().error(path() + ": TractorContainer." + what + " has no entry for train " + std::to_string(index) +
                       " (" + std::to_string(list.size()) + " entries)");
  // Both returns must deduce the same pointer type, which a bare nullptr would not give; decltype
  // only names the type and reads no element.
  return static_cast<decltype(&list[0])>(nullptr);
}

void TractorContainer::onCreate() { ins = Ref<TractorContainer>(this); }

void TractorContainer::onStart() {
  if (index <= 0) setInteractable(leftBtn, false);
}

// Opening the garage.
void TractorContainer::onEnable() {
  // Train 0 is marked owned before the loop below reads the flags, so there is an owned train from
  // the first opening on.
  Keys::TrainPurchased.set(0, 1);
  showCoins(Keys::HighScoreDB.get());
  index = Keys::storedTruckSelected();
  for (const Ref<GameObject>& card : spec) show(card, false);
  showCard(index, true);
  CheckcurrentItem(false);  // with the states of the last opening (or the scene's)
  // With trains 0 and 2 owned and 3 in view, four entries become unlock, lock, unlock, lock, and
  // the buttons are left in the owned state although 3 is locked.
  for (int i = 0; i < int(tractorStatus.size()); ++i) {
    if (Keys::TrainPurchased.get(i) == 1) {
      tractorStatus[size_t(i)] = kUnlock;
      show(coinBtn, false);
      show(purchaseBtn, false);
      show(lockedImage, false);
      show(nextBtn, true);
    } else {
      tractorStatus[size_t(i)] = kLock;
    }
  }
  // The loop above offers "next" as soon as any train is owned; the buttons
  // must follow the train shown (a stored trial train is not owned).
  CheckcurrentItem(false);
  setInteractable(leftBtn, index != 0);
  setInteractable(rightBtn, index != 7);
}

// The notice's routine ends with the garage's object, so a notice still up
// when the garage closes would stay up at the next opening.
void TractorContainer::onDisable() {
  stopRoutine(*wait);
  show(lowCoinMessage, false);
}

void TractorContainer::CheckcurrentItem(bool /*showAd*/) {
  showCard(index, true);
  const std::string* status = entry(tractorStatus, "tractorStatus");
  if (!status) return;
  if (*status == kLock) {
    show(locked, true);
    show(nextBtn, false);
    show(purchaseBtn, true);
    show(coinBtn, true);
    if (const int* p = entry(tractorPrice, "tractorPrice")) setPrice(std::to_string(*p));
    return;
  }
  show(locked, false);
  setPrice("");
  show(coinBtn, false);
  show(nextBtn, true);
  show(purchaseBtn, false);
  // Paging to an owned train is enough to select it; the locked branch has already returned, so
  // viewing a locked one keeps the stored choice.
  Keys::TruckSelected.set(index);
  Keys::SelectedTrain.set(index);
}

void TractorContainer::ToggleLeft() {
  arrowSound();
  if (index <= 0) {
    index = 0;
    setInteractable(leftBtn, false);
  } else {
    engine().log().debug("1234562313");
    showCard(index, false);
    --index;
    if (index < lastIndex()) setInteractable(rightBtn, true);
    if (index <= 0) setInteractable(leftBtn, false);
  }
  CheckcurrentItem(false);
}

// If lastIndex() is 7, a press at 6 moves to 7 and disables the right arrow; a further call keeps
// index at 7.
void TractorContainer::ToggleRight() {
  arrowSound();
  if (index < lastIndex()) {
    showCard(index, false);
    ++index;
    setInteractable(leftBtn, true);
    if (index >= lastIndex()) setInteractable(rightBtn, false);
  } else if (lastIndex() >= 0) {
    index = lastIndex();
    setInteractable(rightBtn, false);
  } else {
    engine().log().error(path() + ": TractorContainer.tractors is empty: no train to move to");
    return;
  }
  CheckcurrentItem(false);
}

void TractorContainer::Purchase() {
  const int* p = entry(tractorPrice, "tractorPrice");
  if (!p) return;
  const int balance = Keys::HighScoreDB.get();
  // A balance equal to the price is enough: 500 coins buy a train priced 500 and leave 0, while
  // 499 brings up the notice.
  if (balance < *p) {
    // Without this stop, the timer of an earlier press would hide the newly shown notice too soon.
    stopRoutine(*wait);
    show(lowCoinMessage, true);
    *wait = startRoutine(hideLowCoinMessage());
  } else {
    Keys::HighScoreDB.set(balance - *p);
    showCoins(balance - *p);
    own();
    setPrice("");
  }
  CheckcurrentItem(false);
}

Routine TractorContainer::hideLowCoinMessage() {
  co_await wait::seconds(kLowCoinSeconds);
  show(lowCoinMessage, false);
}

void TractorContainer::Unlock_by_rewardAD() {
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get();
  if (!ads) {
    engine().log().warning("Unlock_by_rewardAD: no ad service in this run, no video to offer");
    return;
  }
  if (!ads->IsRewardedVideoAvailable()) {
    show(ads->not_Availavle, true);
    return;
  }
  Ref<TractorContainer> self(this);
  ads->ShowRewardedVideo([self] {
    if (TractorContainer* t = self.get()) t->Unlock_train_by_AD();
  });
}

void TractorContainer::Unlock_train_by_AD() {
  own();
  show(locked, false);
}

void TractorContainer::unlockItem() {
  own();
  setPrice("");
  CheckcurrentItem(false);
}

// Flag and status change together: the status unlocks the train for this opening, and the flag
// keeps it unlocked when onEnable rebuilds the states.
void TractorContainer::own() {
  Keys::TruckSelected.set(index);
  Keys::TrainPurchased.set(index, 1);
  if (std::string* status = entry(tractorStatus, "tractorStatus")) *status = kUnlock;
  show(purchaseBtn, false);
  show(coinBtn, false);
  show(nextBtn, true);
}

void TractorContainer::Naxt() {
  Keys::TruckSelected.set(index);
  ChangeCanvasToOverLay();
}

void TractorContainer::ChangeCanvasToOverLay() {
  if (Canvas* c = canvasObj.get()) c->renderMode = RenderMode::ScreenOverlay;
}

void TractorContainer::ChangeCanvasToScreenSpace() {
  if (Canvas* c = canvasObj.get()) c->renderMode = RenderMode::Camera;
}

void TractorContainer::Back() {
  show(levelSelectionScreen, true);
  show(tractorSelection, false);
  // Switching off its own object closes the garage, and onDisable then takes down a notice still
  // showing.
  gameObject().setActive(false);
}

void TractorContainer::showCard(int i, bool shown) {
  if (i >= 0 && i < int(spec.size())) {
    show(spec[size_t(i)], shown);
    return;
  }
  engine().log().error(path() + ": TractorContainer.spec has no card for train " + std::to_string(i) + " (" +
                       std::to_string(spec.size()) + " cards)");
}

void TractorContainer::arrowSound() {
  if (Keys::SoundStatus.get() != "True") return;
  if (AudioSource* source = gameObject().getComponent<AudioSource>()) source->playOneShot(left_right_btnClick);
}

void TractorContainer::setInteractable(const Ref<Button>& b, bool on) {
  if (Button* button = b.get()) button->setInteractable(on);
}

void TractorContainer::showCoins(int coins) {
  if (Text* t = coin.get()) t->setText(std::to_string(coins));
}

void TractorContainer::setPrice(std::string text) {
  if (Text* t = price.get()) t->setText(std::move(text));
}

}  // namespace rh
