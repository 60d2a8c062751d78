#pragma once
// The career-level rules of `scene-check`: a level scene is built in an
// engine of its own and its wiring measured along `Track/Main` (stop and
// overrun triggers, junction order and sides, traffic triggers, station
// boards, curve radius, scenery density; in a rival level also the race's
// wiring and the triggers on both lines). A problem reads
//   scenes/level_02.json: Track/Junction1: junctions: ...
#include <filesystem>
#include <string>
#include <vector>

namespace rh {

inline constexpr int kFirstCareerBuildIndex = 2;
inline constexpr int kLastCareerBuildIndex = 16;
inline constexpr int kLastRivalBuildIndex = 21;  // the rival levels 16-20 follow the career's

// Curve radius is a warning: level 1, assembled by hand before the rule, has
// bends tighter than it allows at distances its tests pin.
struct LevelCheckReport {
  std::vector<std::string> problems;  // fail the check
  std::vector<std::string> warnings;  // printed, do not fail it
};

struct LevelStations;

// One level scene against its row of the briefing table (nullptr: no board
// or stop-form rules). `label` starts every line (the file as the assets
// folder names it).
LevelCheckReport checkCareerLevel(const std::filesystem::path& file, const std::filesystem::path& assetsDir,
                                  const LevelStations* row, const std::string& label);

// Every scene of build.json at build indices 2 to 21 (the rival levels also get
// the race rules). Types come from the registry.
LevelCheckReport checkCareerLevels(const std::filesystem::path& assetsDir);

}  // namespace rh
