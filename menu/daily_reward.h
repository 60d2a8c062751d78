#pragma once
// The daily reward panel of the menu: shown once on the first menu start of a
// later local calendar date than the last check, claimed with its button.
#include <optional>
#include <string>
#include <string_view>

#include "platform/behaviour.h"
#include "platform/device/device.h"

namespace rh {

// "YYYY-MM-DDTHH:MM:SS", the form "LastDateTime" is stored in.
std::string localDateTimeText(const LocalDateTime& t);
// The same form read back; nullopt for anything else (other layouts, a date
// that does not exist, trailing text).
std::optional<LocalDateTime> parseLocalDateTime(std::string_view text);

class DailyRewardNew final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DailyRewardNew";
  static inline RunStatic<Ref<DailyRewardNew>> ins{Ref<DailyRewardNew>()};
  Ref<GameObject> DailyRwdPanel;
  LocalDateTime DateTimeLast;  // read from "LastDateTime" at start
  LocalDateTime DateTimeNow;   // the device's local time at start

  void onCreate() override { ins = Ref<DailyRewardNew>(this); }
  void onStart() override;
  void ClaimDailyReward();

  static void bind(auto& b) {
    b.field("DailyRwdPanel", &DailyRewardNew::DailyRwdPanel);
    b.op("ClaimDailyReward", &DailyRewardNew::ClaimDailyReward);
  }
};

}  // namespace rh
