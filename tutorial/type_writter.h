#pragma once
// Types a hint text into a label: one more character every 0.05 s (at most
// one a frame), counted in 16-bit text units. A new text starts again from
// its first character.
#include <optional>
#include <string>

#include "platform/behaviour.h"
#include "platform/ui/text.h"

namespace rh {

class TypeWritter final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TypeWritter";
  static constexpr double kCharDelay = 0.05;  // s between two characters
  std::string msg01;         // text shown so far
  std::string output;        // full text
  int pos = 0;               // 16-bit units shown
  float currentTime = 0;     // time of the last character
  Ref<Text> ShowText;

  void onFrame() override;

  static void bind(auto& b) {
    b.field("msg01", &TypeWritter::msg01)
        .field("output", &TypeWritter::output)
        .field("pos", &TypeWritter::pos, checkNonNegative)
        .field("currentTime", &TypeWritter::currentTime)
        .field("ShowText", &TypeWritter::ShowText);
  }

 private:
  PerInstance<std::optional<std::string>> typing_;  // the text being typed, to see a new one come
};

// Number of 16-bit units of UTF-8 `text` (a byte that is not valid UTF-8 counts as one).
size_t utf16Length(std::string_view text);
// The longest prefix of `text` holding whole characters of at most `units` 16-bit units.
std::string_view utf16Prefix(std::string_view text, size_t units);

}  // namespace rh
