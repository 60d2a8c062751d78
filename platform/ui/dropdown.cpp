#include "platform/ui/dropdown.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace rh {

// ---- Dropdown ----

bool Dropdown::apply(int index, bool notify) {
  if (index < 0 || index >= int(options_.size())) {
    uiError(*this, "Dropdown option " + std::to_string(index) + " is out of range: " +
                       (options_.empty() ? std::string("there are no options")
                                         : "options are 0 to " + std::to_string(options_.size() - 1)));
    return false;
  }
  const bool changed = index != value_;
  value_ = index;
  refreshShownValue();
  if (changed && notify) onValueChanged.invoke(engine(), index);
  return true;
}

bool Dropdown::setValue(int index) { return apply(index, true); }
bool Dropdown::setValueWithoutNotify(int index) { return apply(index, false); }

void Dropdown::setOptions(std::vector<DropdownOption> options) {
  options_ = std::move(options);
  if (value_ >= int(options_.size())) value_ = options_.empty() ? 0 : int(options_.size()) - 1;
  refreshShownValue();
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options_.push_back({t, {}});
  refreshShownValue();
}

void Dropdown::addOptions(const std::vector<DropdownOption>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  refreshShownValue();
}

void Dropdown::clearOptions() {
  options_.clear();
  value_ = 0;
  refreshShownValue();
}

void Dropdown::refreshShownValue() {
  const DropdownOption* o = value_ >= 0 && value_ < int(options_.size()) ? &options_[size_t(value_)] : nullptr;
  if (Text* t = captionText.get()) t->setText(o ? o->text : std::string());
  if (Image* i = captionImage.get()) i->sprite = o ? o->image : SpriteId{};
}

void Dropdown::show() {
  if (expanded_) return;
  expanded_ = true;
  if (UiSystem* ui = engine().service<UiSystem>()) ui->dropdownOpened(*this);
}

void Dropdown::hide() {
  if (!expanded_) return;
  expanded_ = false;
  if (UiSystem* ui = engine().service<UiSystem>()) ui->dropdownClosed(*this);
}

int Dropdown::optionAt(Vec2 point, const Rect& widgetRect) const {
  const float rowH = widgetRect.size().y;
  if (!(rowH > 0) || point.x < widgetRect.min.x || point.x >= widgetRect.max.x) return -1;
  const float below = widgetRect.min.y - point.y;
  if (below <= 0) return -1;
  const int row = int(std::floor(below / rowH));
  return row < int(options_.size()) ? row : -1;
}

void Dropdown::onCreate() {
  if (!options_.empty() && (value_ < 0 || value_ >= int(options_.size()))) {
    uiError(*this, "Dropdown.value " + std::to_string(value_) + " is outside the options 0 to " +
                       std::to_string(options_.size() - 1) + "; using 0");
    value_ = 0;
  } else if (options_.empty() && value_ != 0) {
    uiError(*this, "Dropdown.value " + std::to_string(value_) + " with no options; using 0");
    value_ = 0;
  }
  refreshShownValue();
}

void Dropdown::onDisable() {
  hide();
  Selectable::onDisable();
}

void Dropdown::onPointerClick(const PointerEvent& e) {
  if (e.button == 0) show();
}

void Dropdown::bind(Binder<Dropdown>& b) {
  b.field("options", &Dropdown::options_)
      .field("value", &Dropdown::value_)
      .field("captionText", &Dropdown::captionText)
      .field("captionImage", &Dropdown::captionImage)
      .field("onValueChanged", &Dropdown::onValueChanged);
}

// ---- InputField ----

namespace {
std::string limitCodePoints(std::string s, int limit) {
  if (limit <= 0) return s;
  int cp = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && cp++ == limit) return s.substr(0, i);
  return s;
}
}  // namespace

bool InputField::apply(std::string text, bool notify) {
  text = limitCodePoints(std::move(text), characterLimit_);
  if (text == text_) return false;
  text_ = std::move(text);
  showText();
  if (notify) onValueChanged.invoke(engine(), text_);
  return true;
}

void InputField::setText(std::string text) { apply(std::move(text), true); }
void InputField::setTextWithoutNotify(std::string text) { apply(std::move(text), false); }

void InputField::setCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  setText(text_);
}

void InputField::showText() {
  if (Text* t = textComponent.get()) t->setText(text_);
  if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::activate() {
  if (focused_) return;
  focused_ = true;
  if (UiSystem* ui = engine().service<UiSystem>()) ui->inputFocused(*this);
}

void InputField::deactivate() {
  if (!focused_) return;
  focused_ = false;
  if (UiSystem* ui = engine().service<UiSystem>()) ui->inputUnfocused(*this);
  onEndEdit.invoke(engine(), std::string(text_));
}

void InputField::insertText(const std::string& typed) {
  if (focused_) setText(text_ + typed);
}

void InputField::onCreate() {
  if (characterLimit_ < 0) {
    uiError(*this, "InputField.characterLimit " + std::to_string(characterLimit_) + " must not be negative; using 0");
    characterLimit_ = 0;
  }
  text_ = limitCodePoints(std::move(text_), characterLimit_);
  showText();
}

void InputField::onDisable() {
  // Switching the field off drops the focus without ending an edit.
  if (focused_) {
    focused_ = false;
    if (UiSystem* ui = engine().service<UiSystem>()) ui->inputUnfocused(*this);
  }
  Selectable::onDisable();
}

void InputField::onPointerClick(const PointerEvent& e) {
  if (e.button == 0) activate();
}

void InputField::bind(Binder<InputField>& b) {
  b.field("text", &InputField::text_)
      .field("characterLimit", &InputField::characterLimit_)
      .field("textComponent", &InputField::textComponent)
      .field("placeholder", &InputField::placeholder)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace rh
