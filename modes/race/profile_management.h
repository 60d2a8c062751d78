#pragma once
// The one-time profile panel of race mode: a name, a gender and a country,
// stored through the "KVX_" keys and shown on the menu's profile badge. One
// instance for the whole run, kept across scene loads; the panel hides itself
// for good once a profile is confirmed. Its static properties read the store
// at every access.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace rh::KVX {

class ProfileManagement final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ProfileManagement";

  static inline RunStatic<Ref<ProfileManagement>> Instance{Ref<ProfileManagement>()};
  std::vector<SpriteId> Flags;  // one per CountryName value, in value order
  static inline RunStatic<std::vector<SpriteId>> FlagSprites{std::vector<SpriteId>()};  // Flags, for other screens
  Ref<Dropdown> Country_Selection_View;  // options built at start
  Ref<Dropdown> Gender_Selection_View;   // options from the scene
  Ref<Image> FlagButton;                 // not used by the code
  Ref<Button> ProceedButton;
  Ref<InputField> NameField;
  bool ShowOnce = true;  // hide the panel once a profile exists
  std::string name_update = "Guest";
  int gender_update = 0;
  int country_update = 0;

  static std::string Player_Name();
  static int Player_Gender();
  static int Player_Country();  // an out-of-range stored value reads as 0, with an error line
  static bool Profile_Shown();  // stored value exactly 1

  // Fills the widgets from the store and refreshes the menu's profile badge.
  void Update_Profile();
  // ProceedButton: stores the edited profile and hides the panel.
  void Confirm();

  void onCreate() override;
  void onEnable() override;
  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    b.field("Flags", &ProfileManagement::Flags)
        .field("Country_Selection_View", &ProfileManagement::Country_Selection_View)
        .field("Gender_Selection_View", &ProfileManagement::Gender_Selection_View)
        .field("FlagButton", &ProfileManagement::FlagButton)
        .field("ProceedButton", &ProfileManagement::ProceedButton)
        .field("NameField", &ProfileManagement::NameField)
        .field("ShowOnce", &ProfileManagement::ShowOnce)
        .field("name_update", &ProfileManagement::name_update)
        .field("gender_update", &ProfileManagement::gender_update)
        .field("country_update", &ProfileManagement::country_update);
    b.op("Update_Profile", &ProfileManagement::Update_Profile).op("Confirm", &ProfileManagement::Confirm);
  }

 private:
  PerInstance<bool> duplicate_;  // a second copy, waiting for its destruction
  // The kept panel has a canvas of its own, so it would draw over every later
  // scene: it is drawn only while the scene it came with is the active one.
  PerInstance<std::string> homeScene_;
  PerInstance<uint32_t> seenLoad_;
};

}  // namespace rh::KVX
