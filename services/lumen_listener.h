#pragma once
// One operation per analytics event of the screens, panels, buttons and
// levels (57), all made from the catalogue table in lumen_listener.cpp. Each
// sends its event through LumenAnalytics when the SDK is ready; the six that
// also report a progression to the second SDK send that whether or not.
// Scenes bind the operations to panels and buttons by name; code calls one
// by name checked at compile time: listener.op<"Mode5_GamePlay_Scene_Opened">().
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/behaviour.h"

namespace rh {

namespace lumen_catalogue {

inline constexpr int kScreenEvents = 25;
inline constexpr int kLevelRows = 8;
inline constexpr int kModes[4] = {1, 2, 3, 5};
inline constexpr int kOperations = kScreenEvents + kLevelRows * 4;  // 57

// The operation's name ("Mode3Pause_Panel_Opened") and the event text it
// sends for the current level values; index from 0 to kOperations - 1.
std::string operationName(int index);
std::string eventText(int index);
// Sends operation `index`: its event, and its progression event if it has one.
void send(int index);

// Compile-time lookup for code that calls an operation by name.
struct Name {
  char text[48] = {};
  consteval Name(const char* s) {
    size_t i = 0;
    for (; s[i] != '\0'; ++i) text[i] = s[i];
    if (i >= sizeof(text)) throw "operation name too long";
  }
};
consteval int indexOf(Name n);

}  // namespace lumen_catalogue

class LumenListener final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LumenListener";

  template <lumen_catalogue::Name N>
  void op() {
    constexpr int index = lumen_catalogue::indexOf(N);
    lumen_catalogue::send(index);
  }

  static void bind(auto& b) { bindAll(b, std::make_index_sequence<lumen_catalogue::kOperations>{}); }

 private:
  template <int I>
  void send() {
    lumen_catalogue::send(I);
  }
  template <class B, size_t... I>
  static void bindAll(B& b, std::index_sequence<I...>) {
    (b.op(lumen_catalogue::operationName(int(I)), &LumenListener::send<int(I)>), ...);
  }
};

namespace lumen_catalogue {

// The names, for indexOf: screen operations, then the mode-1 level operations
// (the others put the mode's number in place of the 1).
inline constexpr const char* kScreenOps[kScreenEvents] = {
    "UserConsent_Panel_Opened", "UserConsent_Panel_Closed", "UserConsentYes_BtnClick", "UserConsentNo_BtnClick",
    "MoreApps_BtnClick",        "RateUs_BtnClick",          "PrivacyBtnClick",         "MenuScreenOpen",
    "MenuScreenClose",          "Exit_Panel_Opened",        "Exit_Panel_Closed",       "Exit_Panel_Yes_BtnClick",
    "Exit_Panel_No_BtnClick",   "TruckSelectionOpen",       "TruckSelectionClose",     "ModeSelectionOpen",
    "ModeSelectionClose",       "Mode1LevelSelectionOpen",  "Mode1LevelSelectionClose", "Mode2LevelSelectionOpen",
    "Mode2LevelSelectionClose", "Mode3LevelSelectionOpen",  "Mode3LevelSelectionClose", "TrainSelectionOpen",
    "TrainSelectionClose"};
inline constexpr const char* kLevelOps[kLevelRows] = {
    "Mode1_GamePlay_Scene_Opened",     "Mode1_GamePlay_Scene_Closed",     "Mode1Pause_Panel_Opened",
    "Mode1Pause_Panel_Closed",         "Mode1LevelComplete_Panel_Opened", "Mode1LevelComplete_Panel_Closed",
    "Mode1LevelFailed_Panel_Opened",   "Mode1LevelFailed_Panel_Closed"};

consteval bool sameName(const char* a, const char* b) {
  size_t i = 0;
  for (; a[i] && b[i]; ++i)
    if (a[i] != b[i]) return false;
  return a[i] == b[i];
}

// A level operation's name for mode m: the 1 after "Mode" becomes m.
consteval bool sameLevelName(const char* mode1Name, int mode, const char* candidate) {
  for (size_t i = 0;; ++i) {
    char expected = mode1Name[i];
    if (i == 4) expected = char('0' + mode);
    if (expected != candidate[i]) return false;
    if (expected == '\0') return true;
  }
}

consteval int indexOf(Name n) {
  for (int i = 0; i < kScreenEvents; ++i)
    if (sameName(kScreenOps[i], n.text)) return i;
  for (int m = 0; m < 4; ++m)
    for (int r = 0; r < kLevelRows; ++r)
      if (sameLevelName(kLevelOps[r], kModes[m], n.text)) return kScreenEvents + m * kLevelRows + r;
  throw "no LumenListener operation of that name";
}

}  // namespace lumen_catalogue

}  // namespace rh
