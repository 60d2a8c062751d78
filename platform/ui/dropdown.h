#pragma once
// A drop-down list: a choice of one option. A click opens the list, shown
// as one row per option below the widget, each as tall as the widget; while
// it is open the next press picks the row under it, or closes the list when
// it is outside the rows. Selecting an index outside the options is an error
// and changes nothing.
#include <string>
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace rh {

struct DropdownOption {
  std::string text;
  SpriteId image;
  friend bool operator==(const DropdownOption&, const DropdownOption&) = default;
  static void bind(RecordBinder<DropdownOption>& b) { b.field("text", &DropdownOption::text).field("image", &DropdownOption::image); }
};

class Dropdown final : public Selectable {
 public:
  Ref<Text> captionText;    // shows the chosen option's text
  Ref<Image> captionImage;  // shows the chosen option's image
  UiEvent<int> onValueChanged;

  int value() const { return value_; }
  // Raises onValueChanged when the choice changes. An index outside the
  // options logs an error, changes nothing and returns false.
  bool setValue(int index);
  bool setValueWithoutNotify(int index);

  const std::vector<DropdownOption>& options() const { return options_; }
  void setOptions(std::vector<DropdownOption> options);
  void addOptions(const std::vector<std::string>& texts);
  void addOptions(const std::vector<DropdownOption>& options);
  // Removes every option; the value becomes 0.
  void clearOptions();
  // Puts the chosen option into captionText / captionImage.
  void refreshShownValue();

  bool expanded() const { return expanded_; }
  void show();
  void hide();
  // The option row under `point` while the list is open (-1 when none), given
  // the widget's rect.
  int optionAt(Vec2 point, const Rect& widgetRect) const;

  void onCreate() override;
  void onDisable() override;
  void onPointerClick(const PointerEvent& e) override;

  static void bind(Binder<Dropdown>& b);

 private:
  bool apply(int index, bool notify);
  std::vector<DropdownOption> options_;
  int value_ = 0;
  bool expanded_ = false;
};

// A one-line text entry. A click focuses it; while focused, typed text comes
// in through insertText and a press elsewhere ends the edit.
class InputField final : public Selectable {
 public:
  Ref<Text> textComponent;  // shows the text
  Ref<Graphic> placeholder;  // enabled while the text is empty
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to characterLimit; raises onValueChanged when the text changes.
  void setText(std::string text);
  void setTextWithoutNotify(std::string text);
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int limit);

  bool focused() const { return focused_; }
  void activate();
  // Ends the edit: raises onEndEdit when it was focused.
  void deactivate();
  // Appends typed text while focused (within the limit).
  void insertText(const std::string& typed);

  void onCreate() override;
  void onDisable() override;
  void onPointerClick(const PointerEvent& e) override;

  static void bind(Binder<InputField>& b);

 private:
  bool apply(std::string text, bool notify);
  void showText();
  std::string text_;
  int characterLimit_ = 0;  // code points; 0 = none
  bool focused_ = false;
};

}  // namespace rh
