#pragma once
// Placeholders the level scenes carry where a banner used to be wired; they do
// nothing, and exist so those scenes keep loading.
#include "platform/behaviour.h"

namespace rh {

class Test_bannerad final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Test_bannerad";
  static void bind(auto&) {}
};

class rec_banner final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "rec_banner";
  static void bind(auto&) {}
};

}  // namespace rh
