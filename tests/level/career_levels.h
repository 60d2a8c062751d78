#pragma once
// The career levels of the build list (level N at build index N + 1), read
// from assets/build.json so a table test covers every level as it lands.
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rh::test {

struct CareerLevel {
  int level;
  std::string scene;
};
inline void PrintTo(const CareerLevel& l, std::ostream* os) { *os << l.scene; }

// Levels `first` to 15 that the build list holds.
inline std::vector<CareerLevel> careerLevels(int first = 1) {
  std::vector<CareerLevel> out;
  std::ifstream in(std::string(RH_SOURCE_DIR) + "/assets/build.json");
  const nlohmann::json build = nlohmann::json::parse(in);
  for (const auto& s : build["scenes"]) {
    const int level = s["index"].get<int>() - 1;
    if (level >= first && level <= 15) out.push_back({level, s["name"].get<std::string>()});
  }
  return out;
}

}  // namespace rh::test
