// The race profile panel: built from the country table, filled from the
// store, confirmed once and then gone for good, in this scene and the next.
#include <string>
#include <vector>

#include "modes/race/country_name.h"
#include "modes/race/profile_management.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using KVX::ProfileManagement;

// The panel alone on its canvas: a name field cut at 12 characters, two
// genders, the country list, a proceed button away from the other widgets.
constexpr const char* kProfileScene = R"({"objects": [
  {"name": "Profile", "components": [
     {"type": "Canvas"}, {"type": "RectTransform"},
     {"type": "ProfileManagement", "fields": {
       "Flags": ["flags/usa", "flags/england", "flags/bangladesh", "flags/india", "flags/pakistan",
                 "flags/canada", "flags/finland", "flags/uae", "flags/rsa", "flags/japan"],
       "Country_Selection_View": "Profile/Country", "Gender_Selection_View": "Profile/Gender",
       "ProceedButton": "Profile/Proceed", "NameField": "Profile/Name"}}],
   "children": [
     {"name": "Name", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 200]}}, {"type": "Image", "fields": {"raycastTarget": true}},
        {"type": "InputField", "fields": {"characterLimit": 12, "textComponent": "Profile/Name/Text"}}],
      "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"raycastTarget": false}}]}]},
     {"name": "Gender", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [-200, 0]}}, {"type": "Image", "fields": {"raycastTarget": true}},
        {"type": "Dropdown", "fields": {"options": [{"text": "Male"}, {"text": "Female"}]}}]},
     {"name": "Country", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [200, 0]}}, {"type": "Image", "fields": {"raycastTarget": true}},
        {"type": "Dropdown"}]},
     {"name": "Proceed", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -200]}}, {"type": "Image", "fields": {"raycastTarget": true}},
        {"type": "Button"}]}]}]})";

class ProfileTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    addScene("Elsewhere", R"({"objects": [{"name": "Elsewhere"}]})");
    addScene("ProfileMenu", kProfileScene);
  }
  void open() {
    start("ProfileMenu");
    ASSERT_EQ(run().startError(), "");
    frames(2);
  }
  // Copies of the panel the running scene shows besides the kept one (which is not among its roots).
  int panelsInScene() const {
    int n = 0;
    for (GameObject* root : engine().world().roots())
      if (root->name() == "Profile" && root->activeInHierarchy()) ++n;
    return n;
  }
  GameObject* kept() const {
    ProfileManagement* p = ProfileManagement::Instance.get().get();
    return p ? &p->gameObject() : nullptr;
  }
};

TEST_F(ProfileTest, CountryOptionsFollowTheTableWithTheirFlags) {
  open();
  const auto& options = component<Dropdown>("Profile/Country").options();
  ASSERT_EQ(int(options.size()), KVX::kCountryCount);
  const char* names[] = {"USA", "England", "Bangladesh", "India", "Pakistan", "Canada", "Finland", "UAE", "RSA", "Japan"};
  const auto& flags = component<ProfileManagement>("Profile").Flags;
  for (int v = 0; v < KVX::kCountryCount; ++v) {
    EXPECT_EQ(options[v].text, names[v]);
    EXPECT_EQ(options[v].image, flags[v]) << names[v];
  }
}

// A name of any characters is stored as typed; the field's limit cuts a longer one.
TEST_F(ProfileTest, ConfirmStoresTheProfileAndTheNameAsTyped) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"Ada", "Ada"},
      {"O'Hara\"; --", "O'Hara\"; --"},
      {"Zoë 山田", "Zoë 山田"},
      {"Maximilian-Alexander", "Maximilian-A"},  // 12 characters kept
  };
  for (const Case& c : cases) {
    open();
    ASSERT_TRUE(exec(std::string("text Profile/Name ") + c.typed).ok) << c.typed;
    ASSERT_TRUE(exec("select Profile/Country 9").ok);
    ASSERT_TRUE(exec("select Profile/Gender 1").ok);
    click("Profile/Proceed");
    frames(1);
    EXPECT_EQ(Keys::KVX_Player_Name.get(), c.stored) << c.typed;
    EXPECT_EQ(Keys::KVX_Player_Country.get(), 9);
    EXPECT_EQ(Keys::KVX_Player_Gender.get(), 1);
    EXPECT_EQ(Keys::KVX_Profile_Shown.get(), 1);
    EXPECT_FALSE(active("Profile")) << c.typed;
    settings().setInt(Keys::KVX_Profile_Shown.name, 0);  // the next case starts unconfirmed
  }
}

// Once confirmed, the panel stays hidden: the kept instance in a later scene,
// the menu's second copy when it loads again, and a new run.
TEST_F(ProfileTest, ConfirmedPanelStaysHiddenInLaterScenesAndRuns) {
  open();
  ASSERT_TRUE(exec("text Profile/Name Kim").ok);
  click("Profile/Proceed");
  frames(1);
  GameObject* first = kept();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(exec("load Elsewhere").ok);
  frames(3);
  EXPECT_EQ(kept(), first);
  EXPECT_FALSE(first->activeSelf());
  ASSERT_TRUE(exec("load ProfileMenu").ok);
  frames(3);
  EXPECT_EQ(kept(), first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(panelsInScene(), 0);
  start("ProfileMenu");
  frames(2);
  EXPECT_FALSE(active("Profile"));
  EXPECT_EQ(Keys::KVX_Player_Name.get(), "Kim");
}

// Before any confirmation the panel shows "Guest" and USA; a menu that loads
// again keeps one panel on screen, not two.
TEST_F(ProfileTest, UnconfirmedProfileShowsTheDefaultsOnce) {
  open();
  EXPECT_TRUE(active("Profile"));
  EXPECT_EQ(component<InputField>("Profile/Name").text(), "Guest");
  EXPECT_EQ(component<Dropdown>("Profile/Country").value(), 0);
  GameObject* first = kept();
  ASSERT_TRUE(exec("load ProfileMenu").ok);
  frames(3);
  EXPECT_EQ(kept(), first);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(panelsInScene(), 0);
}

// An unconfirmed panel is kept for the menu's next load, but other scenes
// (levels, the race, the other modes) are not drawn under it or blocked by it.
TEST_F(ProfileTest, UnconfirmedPanelIsDrawnOnlyInItsMenu) {
  open();
  GameObject* first = kept();
  ASSERT_NE(first, nullptr);
  Canvas* canvas = first->getComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->enabled());
  ASSERT_TRUE(exec("load Elsewhere").ok);
  frames(2);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(canvas->enabled());
  ASSERT_TRUE(exec("load ProfileMenu").ok);
  frames(2);
  EXPECT_EQ(kept(), first);
  EXPECT_TRUE(canvas->enabled());
}

// The widgets start from the stored profile, so proceeding without an edit
// keeps it; an out-of-range stored country or gender reads as 0 with an
// error line naming the key and the value.
TEST_F(ProfileTest, WidgetsStartFromTheStore) {
  struct Case {
    int country, gender;
    int shownCountry, shownGender;
    const char* error;
  } cases[] = {
      {3, 1, 3, 1, nullptr},
      {9, 0, 9, 0, nullptr},
      {10, 1, 0, 1, "KVX_Player_Country: stored value 10 is outside 0..9, read as 0"},
      {-1, 1, 0, 1, "KVX_Player_Country: stored value -1 is outside 0..9, read as 0"},
      {2, 5, 2, 0, "KVX_Player_Gender: stored value 5 is outside 0..1, read as 0"},
  };
  for (const Case& c : cases) {
    beforeLoad([c] {
      Keys::KVX_Profile_Shown.set(0);  // the previous case confirmed
      Keys::KVX_Player_Name.set("Ada");
      Keys::KVX_Player_Country.set(c.country);
      Keys::KVX_Player_Gender.set(c.gender);
    });
    open();
    EXPECT_EQ(component<InputField>("Profile/Name").text(), "Ada");
    EXPECT_EQ(component<Dropdown>("Profile/Country").value(), c.shownCountry) << c.country;
    EXPECT_EQ(component<Dropdown>("Profile/Gender").value(), c.shownGender) << c.gender;
    if (c.error) {
      EXPECT_TRUE(logged(c.error)) << c.error;
    }
    click("Profile/Proceed");
    frames(1);
    EXPECT_EQ(Keys::KVX_Player_Name.get(), "Ada");
    EXPECT_EQ(Keys::KVX_Player_Country.get(), c.shownCountry);
    EXPECT_EQ(Keys::KVX_Player_Gender.get(), c.shownGender);
  }
}

}  // namespace
}  // namespace rh::test
