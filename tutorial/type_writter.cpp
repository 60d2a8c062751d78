#include "tutorial/type_writter.h"

namespace rh {

namespace {

// Bytes and 16-bit units of the UTF-8 character at the front of `s` (non-empty).
struct CharSize {
  size_t bytes;
  size_t units;
};

CharSize frontChar(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || len > s.size()) return {1, 1};
  for (size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return {1, 1};
  return {len, len == 4 ? 2u : 1u};  // beyond the 16-bit plane: a surrogate pair
}

}  // namespace

size_t utf16Length(std::string_view text) {
  size_t units = 0;
  while (!text.empty()) {
    const CharSize c = frontChar(text);
    units += c.units;
    text.remove_prefix(c.bytes);
  }
  return units;
}

std::string_view utf16Prefix(std::string_view text, size_t units) {
  size_t bytes = 0;
  while (bytes < text.size()) {
    const CharSize c = frontChar(text.substr(bytes));
    if (c.units > units) break;
    units -= c.units;
    bytes += c.bytes;
  }
  return text.substr(0, bytes);
}

void TypeWritter::onFrame() {
  const double now = time();
  std::optional<std::string>& typing = *typing_;
  if (typing && *typing != output) {
    pos = 0;
    msg01.clear();
    currentTime = float(now);
  }
  typing = output;
  // Frame times are not exact multiples of 0.05 s in binary, and the time of
  // the last character is kept as a float: a tenth of a millisecond of slack
  // keeps three 60 fps frames from counting as a little less than 0.05 s.
  constexpr double kSlack = 1e-4;
  if (now + kSlack >= double(currentTime) + kCharDelay && msg01 != output) {
    pos = int(std::min<size_t>(size_t(pos) + 1, utf16Length(output)));
    currentTime = float(now);
    msg01 = std::string(utf16Prefix(output, size_t(pos)));
  }
  if (Text* label = ShowText.get()) label->setText(msg01);
}

}  // namespace rh
