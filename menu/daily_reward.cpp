/*
 * Decides at menu start whether the daily panel appears, and turns its claim into one more on the
 * UnlockedLevels count. The device's local time is written as fixed-width text and the stored text
 * is parsed back, so the two can be compared by date. A first start or an unreadable value only
 * records the present time and leaves the panel alone.
 */
#include "menu/daily_reward.h"

#include <cstdio>
#include <tuple>

#include "progress/keys.h"

namespace rh {

namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// `width` digits at `pos` as a number, or -1.
int digits(std::string_view s, size_t pos, size_t width) {
  int v = 0;
  for (size_t i = pos; i < pos + width; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

bool laterDate(const LocalDateTime& a, const LocalDateTime& b) {
  // std::tie compares year, then month, then day, so 2024-01-01 is later than 2023-12-31. The time
  // of day plays no part, and a clock set back gives false.
  return std::tie(a.year, a.month, a.day) > std::tie(b.year, b.month, b.day);
}

}  // namespace

std::string localDateTimeText(const LocalDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

std::optional<LocalDateTime> parseLocalDateTime(std::string_view s) {
  // The length test comes first: it keeps the fixed indexes here and in digits() inside the text.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return std::nullopt;
  LocalDateTime t{digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2), digits(s, 11, 2), digits(s, 14, 2),
                  digits(s, 17, 2)};
  // A -1 from digits() fails these lower bounds, and the month must be 1..12 before daysInMonth
  // indexes its table.
  if (t.year < 0 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59)
    return std::nullopt;
  if (t.day > daysInMonth(t.year, t.month)) return std::nullopt;
  return t;
}

void DailyRewardNew::onStart() {
  DateTimeNow = engine().device().localDateTime();
  const std::string now = localDateTimeText(DateTimeNow);
  if (!Keys::LastDateTime.has()) {
    Keys::LastDateTime.set(now);
    return;
  }
  const std::string stored = Keys::LastDateTime.get();
  const std::optional<LocalDateTime> last = parseLocalDateTime(stored);
  if (!last) {
    // A value from another date layout would block the reward for good; start
    // the count again from today, as on a first start.
    engine().log().warning(path() + ": DailyRewardNew: \"LastDateTime\" \"" + stored +
                           "\" is not a local date and time (YYYY-MM-DDTHH:MM:SS); replaced with " + now);
    Keys::LastDateTime.set(now);
    return;
  }
  DateTimeLast = *last;
  // Whole calendar dates, so the end of a month or a year still counts as a new day.
  if (laterDate(DateTimeNow, DateTimeLast)) {
    if (GameObject* panel = DailyRwdPanel.get()) panel->setActive(true);
    // Stored when the panel is shown, so a second start on the same date finds equal dates and
    // hides it.
    Keys::LastDateTime.set(now);
    engine().log().debug("<color=green>GiveReward</color>");
  } else if (GameObject* panel = DailyRwdPanel.get()) {
    panel->setActive(false);
  }
}

void DailyRewardNew::ClaimDailyReward() {
  Keys::UnlockedLevels.set(Keys::UnlockedLevels.get() + 1);
  if (GameObject* panel = DailyRwdPanel.get()) panel->setActive(false);
}

}  // namespace rh
