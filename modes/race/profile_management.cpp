/*
 * Keeps one profile panel alive across scene loads and edits the stored player profile through it.
 * Widget listeners copy each change into the edit fields, and Confirm writes those fields to the
 * keys. onStart fills the widgets from the stored values, and after each load the canvas is shown
 * only in the scene where the panel was created.
 */
#include "modes/race/profile_management.h"

#include "menu/menu_script.h"
#include "modes/race/country_name.h"
#include "modes/race/opponents.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/canvas.h"
#include "progress/keys.h"

namespace rh::KVX {

std::string ProfileManagement::Player_Name() { return Keys::KVX_Player_Name.get(); }
// Returned as stored; Update_Profile does the range check, against the number of options in its
// dropdown.
int ProfileManagement::Player_Gender() { return Keys::KVX_Player_Gender.get(); }
int ProfileManagement::Player_Country() { return storedPlayerCountry(); }
bool ProfileManagement::Profile_Shown() { return Keys::KVX_Profile_Shown.get() == 1; }

void ProfileManagement::onCreate() {
  if (ProfileManagement* other = Instance.get().get(); other && other != this) {
    // The menu scene brings its own panel each time it loads: the first one stays.
    *duplicate_ = true;
    // The flag set above makes this copy's later callbacks return early, so it adds no listeners
    // and leaves Instance alone.
    gameObject().setActive(false);
    world().destroy(&gameObject());
    return;
  }
  Instance = Ref<ProfileManagement>(this);
  world().keepAcrossLoads(&gameObject());
  *homeScene_ = engine().scenes().activeName();
  *seenLoad_ = engine().scenes().loadCount();
}

void ProfileManagement::onFrame() {
  const SceneManager& scenes = engine().scenes();
  // The load count differs once per load, so the canvas is switched then and not every frame.
  if (*duplicate_ || scenes.loadCount() == *seenLoad_) return;
  *seenLoad_ = scenes.loadCount();
  // Only the canvas is switched, leaving the object's active state, which Confirm clears, as it
  // was.
  if (Canvas* canvas = gameObject().getComponent<Canvas>()) canvas->setEnabled(scenes.activeName() == *homeScene_);
}

void ProfileManagement::onEnable() {
  if (*duplicate_) return;
  // Once Confirm has stored the shown flag, a ShowOnce panel hides itself whenever it is enabled.
  if (ShowOnce && Profile_Shown()) gameObject().setActive(false);
}

void ProfileManagement::onStart() {
  if (*duplicate_) return;
  FlagSprites = Flags;
  if (Dropdown* d = Country_Selection_View.get()) {
    d->clearOptions();
    std::vector<DropdownOption> options;
    // Options are added in country value order, so the dropdown's index is the value stored. A
    // country beyond the end of Flags still gets its option, with a default sprite.
    for (int v = 0; v < kCountryCount; ++v)
      options.push_back({kCountryNames[v], v < int(Flags.size()) ? Flags[v] : SpriteId()});
    d->addOptions(options);
  }
  // The listeners capture this reference and look it up at each call, so they do nothing once it
  // is empty.
  const Ref<ProfileManagement> self(this);
  if (InputField* f = NameField.get())
    f->onValueChanged.addListener([self](std::string text) {
      if (ProfileManagement* p = self.get()) p->name_update = std::move(text);
    });
  if (Dropdown* d = Gender_Selection_View.get())
    d->onValueChanged.addListener([self](int i) {
      if (ProfileManagement* p = self.get()) p->gender_update = i;
    });
  if (Dropdown* d = Country_Selection_View.get())
    d->onValueChanged.addListener([self](int i) {
      if (ProfileManagement* p = self.get()) p->country_update = i;
    });
  if (Button* b = ProceedButton.get())
    b->onClick.addListener([self] {
      if (ProfileManagement* p = self.get()) p->Confirm();
    });
  // Comes last because the country dropdown needs its options before a value can be selected.
  Update_Profile();
}

void ProfileManagement::Update_Profile() {
  // The listeners copy these into the edit fields; a value equal to the
  // widget's current one raises no change, so copy it here as well.
  if (InputField* f = NameField.get()) {
    f->setText(Player_Name());
    name_update = f->text();
  }
  if (Dropdown* d = Country_Selection_View.get()) {
    const int country = Player_Country();
    d->setValue(country);
    country_update = d->value();
  }
  if (Dropdown* d = Gender_Selection_View.get(); d && !d->options().empty()) {
    // With two options a stored 2 is read as 0; an empty dropdown is skipped above, as it has no
    // valid index.
    const int gender = storedIndex(Keys::KVX_Player_Gender, int(d->options().size()));
    d->setValue(gender);
    gender_update = d->value();
  }
  if (MenuScript* menu = MenuScript::instance()) menu->UpdateProfile();
}

// Writes the edit fields, not the widgets, so they must already hold the current values. The keys
// are set before the menu is told to update.
void ProfileManagement::Confirm() {
  Keys::KVX_Player_Name.set(name_update);
  Keys::KVX_Player_Gender.set(gender_update);
  Keys::KVX_Player_Country.set(country_update);
  Keys::KVX_Profile_Shown.set(1);
  gameObject().setActive(false);
  // The badge shows the new profile at once, not at the next menu load.
  if (MenuScript* menu = MenuScript::instance()) menu->UpdateProfile();
}

}  // namespace rh::KVX
