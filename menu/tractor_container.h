#pragma once
// The train garage: one of eight trains shown at a time, browsed with two
// arrows. Showing an owned train selects it ("TruckSelected", "SelectedTrain");
// a locked one shows its price and can be bought with coins or unlocked by a
// rewarded video. Opening the garage rebuilds each train's state from the
// stored keys.
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "progress/keys.h"

namespace rh {

class TractorContainer final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TractorContainer";
  static constexpr float kLowCoinSeconds = 2;  // the low-coin notice stays this long after the last press

  static inline RunStatic<Ref<TractorContainer>> ins{Ref<TractorContainer>()};
  ClipId left_right_btnClick;
  Ref<GameObject> levelSelectionScreen;  // shown by Back
  Ref<GameObject> tractorSelection;      // hidden by Back
  Ref<Text> coin;
  Ref<Text> price;                       // empty for an owned train
  std::vector<int> tractorPrice;         // coins, by train number
  std::vector<std::string> tractorStatus;  // "lock" / "unlock", rebuilt at each opening
  std::vector<Ref<GameObject>> tractors;   // only the length counts: the last index
  std::vector<Ref<GameObject>> spec;       // one card per train
  Ref<Button> leftBtn;
  Ref<GameObject> locked;
  Ref<Button> rightBtn;
  Ref<GameObject> nextBtn;
  Ref<GameObject> purchaseBtn;
  Ref<Canvas> canvasObj;
  Ref<GameObject> lowCoinMessage;
  Ref<GameObject> coinBtn;
  int index = 0;  // train shown
  PerInstance<RoutineHandle> wait;  // hides lowCoinMessage; a new failed buy replaces it
  Ref<GameObject> lockedImage;

  void onCreate() override;
  void onEnable() override;
  void onStart() override;
  void onDisable() override;

  void ToggleLeft();
  void ToggleRight();
  void CheckcurrentItem(bool showAd);
  void Purchase();
  void Unlock_by_rewardAD();
  void Unlock_train_by_AD();
  void unlockItem();
  void Naxt();
  void ChangeCanvasToOverLay();
  void ChangeCanvasToScreenSpace();
  void Back();

  static void bind(auto& b) {
    using T = TractorContainer;
    b.field("left_right_btnClick", &T::left_right_btnClick)
        .field("levelSelectionScreen", &T::levelSelectionScreen)
        .field("tractorSelection", &T::tractorSelection)
        .field("coin", &T::coin)
        .field("price", &T::price)
        .field("tractorPrice", &T::tractorPrice)
        .field("tractorStatus", &T::tractorStatus)
        .field("tractors", &T::tractors)
        .field("spec", &T::spec)
        .field("leftBtn", &T::leftBtn)
        .field("locked", &T::locked)
        .field("rightBtn", &T::rightBtn)
        .field("nextBtn", &T::nextBtn)
        .field("purchaseBtn", &T::purchaseBtn)
        .field("canvasObj", &T::canvasObj)
        .field("lowCoinMessage", &T::lowCoinMessage)
        .field("coinBtn", &T::coinBtn)
        .field("index", &T::index)
        .field("lockedImage", &T::lockedImage);
    b.op("ToggleLeft", &T::ToggleLeft)
        .op("ToggleRight", &T::ToggleRight)
        .op("CheckcurrentItem", &T::CheckcurrentItem)
        .op("Purchase", &T::Purchase)
        .op("Unlock_by_rewardAD", &T::Unlock_by_rewardAD)
        .op("Unlock_train_by_AD", &T::Unlock_train_by_AD)
        .op("unlockItem", &T::unlockItem)
        .op("Naxt", &T::Naxt)
        .op("ChangeCanvasToOverLay", &T::ChangeCanvasToOverLay)
        .op("ChangeCanvasToScreenSpace", &T::ChangeCanvasToScreenSpace)
        .op("Back", &T::Back);
  }

 private:
  int lastIndex() const { return int(tractors.size()) - 1; }
  // The entry of `list` for the train shown, or nullptr and an error line naming `what`.
  template <class V>
  auto* entry(V& list, const char* what) const;
  void showCard(int i, bool shown);
  void arrowSound();
  void setInteractable(const Ref<Button>& b, bool on);
  void showCoins(int coins);
  void setPrice(std::string text);
  // The train shown becomes owned: stored, marked, and its buy controls hidden.
  void own();
  Routine hideLowCoinMessage();
};

}  // namespace rh
