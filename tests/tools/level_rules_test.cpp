// The career-level rules of scene-check on the real levels and on copies of
// level 2 with one fault each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/register_types.h"
#include "menu/briefings.h"
#include "tools/scene-check/level_rules.h"

namespace rh::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The source tree's own assets. The tests only read from here; an edited scene is written to a
// temporary folder, while this path is still handed to the checker as the assets folder.
const fs::path kAssets = fs::path(RH_SOURCE_DIR) / "assets";

class LevelRulesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The comma expression registers the types and yields true. As a function-local static it runs
    // once per process, so a repeated suite set-up does not register again.
    static const bool once = (registerAllTypes(), true);
    (void)once;
  }

  // Parses the file anew on each call, so a case can edit its scene freely without the next case
  // seeing the change.
  static Json level2() {
    std::ifstream in(kAssets / "scenes" / "level_02.json");
    return Json::parse(in);
  }

  // Runs the checker on an edited scene by way of a real file, because checkCareerLevel takes a
  // path. The last argument is the label that the report's lines begin with, which is why the
  // expectations below are prefixed with "level_02.json: ". The default row is level 2's; the
  // long-form test passes its own.
  static LevelCheckReport check(const Json& scene, const LevelStations* row = findLevelStations(2)) {
    // The process id keeps test processes running side by side out of each other's folder. Within
    // one process the calls run in turn and reuse the same name, each removing the folder when
    // done.
    const fs::path dir = fs::temp_directory_path() / ("rh-level-rules-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "level_02.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the checker opens the file.
    std::ofstream(file) << scene.dump();
    LevelCheckReport report = checkCareerLevel(file, kAssets, row, "level_02.json");
    fs::remove_all(dir);
    return report;
  }
};

// Returns a reference into the scene, so assigning through it edits the scene itself. A later
// push_back on "objects" may move the elements and leave such a reference dangling. A missing name
// throws, so a case whose target was renamed in the level fails loudly instead of testing an
// unchanged scene.
Json& root(Json& scene, const std::string& name) {
  for (Json& o : scene["objects"])
    if (o["name"] == name) return o;
  throw std::runtime_error("no root " + name);
}

Json& child(Json& parent, const std::string& name) {
  // value() reads a default for a child without a name; operator[] on a mutable Json would insert
  // a null "name" into it and alter the scene under test.
  for (Json& o : parent["children"])
    if (o.value("name", "") == name) return o;
  throw std::runtime_error("no child " + name);
}

Json& component(Json& object, const std::string& type) {
  for (Json& c : object["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error("no component " + type);
}

// The GameMaster component's fields by reference, which lets the cases reassign or erase a single
// wiring entry in place.
Json& gameMaster(Json& s) { return component(root(s, "GameMaster"), "GameMaster")["fields"]; }
Json& triggers(Json& s) { return child(root(s, "Track"), "Triggers"); }

// A second junction past the first branch's end, reusing its branch (on the right):
// trigger at 700, switch point at 775.
void addSecondJunction(Json& s) {
  // This reference stays valid through the function: the pushes below grow lists inside the track,
  // not the "objects" array that holds it.
  Json& track = root(s, "Track");
  // Copied by value, so the edits that follow leave Junction1 as it was.
  Json j = child(track, "Junction1");
  j["name"] = "Junction2";
  j["placeAlong"]["distance"] = 775;
  // The distance is stored twice, in the placement and in the component, and both get 775. Index 0
  // relies on the component with these fields being first in the junction's list.
  j["components"][0]["fields"]["Distance"] = 775;
  j["components"][0]["fields"]["rejoinDistance"] = -1;
  track["children"].push_back(j);
  Json t = child(triggers(s), "TrackChangeRight1");
  t["name"] = "TrackChangeRight2";
  t["placeAlong"]["distance"] = 700;
  triggers(s)["children"].push_back(t);
  // Listed in the order the junctions come along the line; the "junctions swapped" case shows that
  // the reverse order is reported.
  gameMaster(s)["TrackChangeObject"] = Json::array({"Track/Junction1", "Track/Junction2"});
}

TEST_F(LevelRulesTest, TheCommittedLevelsAndATwoJunctionCopyPass) {
  for (const auto& [file, level] : std::vector<std::pair<const char*, int>>{{"scenes/level_01.json", 1}, {"scenes/level_02.json", 2}, {"scenes/level_10.json", 10}}) {
    const LevelCheckReport r = checkCareerLevel(kAssets / file, kAssets, findLevelStations(level), file);
    EXPECT_TRUE(r.problems.empty()) << file << ":\n" << ::testing::PrintToString(r.problems);
    // Level 1 is hand-made, with bends tighter than the rule whose distances its tests pin: a warning only.
    if (level != 1) {
      EXPECT_TRUE(r.warnings.empty()) << ::testing::PrintToString(r.warnings);
    }
  }
  // The two-junction copy has to pass by itself, since two of the faults below start from it. A
  // complaint of its own would add lines to theirs and break the exact counts.
  Json two = level2();
  addSecondJunction(two);
  const LevelCheckReport r = check(two);
  EXPECT_TRUE(r.problems.empty() && r.warnings.empty()) << ::testing::PrintToString(r.problems) << ::testing::PrintToString(r.warnings);
}

// One edit to a good scene and the complete list of lines it must cause. The number of lines and
// their order count, so an edit that upsets a second rule has to list that line too.
struct Fault {
  const char* name;
  std::function<void(Json&)> mutate;
  std::vector<std::string> problems;  // the start of each line expected, after the file
  bool warning = false;  // a warning line rather than a problem
};

TEST_F(LevelRulesTest, EachFaultGivesItsRulesError) {
  const std::vector<Fault> faults = {
      {"two level controllers",
       [](Json& s) {
         // Taken by value because root() returns a reference into the array that the push_back
         // below may reallocate. Dropping the children leaves just the controller doubled.
         Json copy = root(s, "GameMaster");
         copy["name"] = "GameMaster2";
         copy.erase("children");
         s["objects"].push_back(copy);
       },
       {"GameMaster2: game-master:"}},
      {"the stop names the station, not its trigger",
       [](Json& s) { gameMaster(s)["StationDistinationPoint"] = "Stations/AliceSprings"; },
       {"Stations/AliceSprings: final-stop:"}},
      {"stop trigger moved to the platform's end, its overrun with it",
       [](Json& s) {
         // Both objects move so that the overrun stays 50 past the stop (20 and 70). Only the
         // stop's own position is then at fault, and one line is expected. The next case moves the
         // overrun alone, to 120, to break the spacing instead.
         Json& st = child(root(s, "Stations"), "AliceSprings");
         st["overrides"] = Json::array(
             {{{"path", "StopPoint"}, {"component", "Transform"}, {"fields", {{"localPosition", {0, 2, 20}}}}},
              {{"path", "Overrun"}, {"component", "Transform"}, {"fields", {{"localPosition", {0, 2, 70}}}}}});
       },
       {"Stations/AliceSprings/StopPoint: final-stop:"}},
      {"overrun too far past the stop",
       [](Json& s) {
         Json& st = child(root(s, "Stations"), "AliceSprings");
         st["overrides"] = Json::array(
             {{{"path", "Overrun"}, {"component", "Transform"}, {"fields", {{"localPosition", {0, 2, 120}}}}}});
       },
       {"Stations/AliceSprings/StopPoint: final-stop: no \"MissionFailed\" overrun"}},
      {"junction trigger on the wrong side",
       [](Json& s) { child(triggers(s), "TrackChangeRight1")["tag"] = "TrackChangeLeft"; },
       {"Track/Triggers/TrackChangeRight1: junctions: tagged \"TrackChangeLeft\""}},
      {"junction trigger too close to its switch point",
       [](Json& s) { child(triggers(s), "TrackChangeRight1")["placeAlong"]["distance"] = 370; },
       {"Track/Triggers/TrackChangeRight1: junctions: the switch point of Track/Junction1 comes 1.0 s"}},
      {"junction trigger on the main line the route leaves",
       [](Json& s) {
         // One added trigger breaks two rules: there are now two junction triggers for the one
         // junction listed, and at 450 this one sits on the main line beyond the point where the
         // route has left it. Hence two expected lines.
         Json t = child(triggers(s), "SpeedLimit1");
         t["name"] = "Stray";
         t["tag"] = "TrackChangeRight";
         t["placeAlong"]["distance"] = 450;
         triggers(s)["children"].push_back(t);
       },
       {"GameMaster: junctions: GameMaster.TrackChangeObject lists 1 junctions for 2 junction triggers",
        "Track/Triggers/Stray: junctions: a junction trigger on the way Track/Junction1 does not take"}},
      {"junctions swapped",
       [](Json& s) {
         addSecondJunction(s);
         gameMaster(s)["TrackChangeObject"] = Json::array({"Track/Junction2", "Track/Junction1"});
       },
       {"GameMaster: junctions: GameMaster.TrackChangeObject lists Track/Junction1 after Track/Junction2"}},
      {"switch point past the next junction trigger",
       [](Json& s) {
         addSecondJunction(s);
         // The second junction's trigger is at 700, so a switch point at 720 falls behind it. Only
         // the component's Distance changes, not the placement, and the expected message quotes
         // 720.0.
         component(child(root(s, "Track"), "Junction1"), "JunctionControl")["fields"]["Distance"] = 720;
       },
       {"Track/Triggers/TrackChangeRight1: junctions: the switch point of Track/Junction1 at 720.0 lies past"}},
      {"traffic trigger after its crossing",
       [](Json& s) { child(triggers(s), "Traffic1")["placeAlong"]["distance"] = 900; },
       {"Track/Triggers/Traffic1: traffic:"}},
      {"a missing board",
       [](Json& s) {
         Json& st = child(root(s, "Stations"), "AliceSprings");
         Json& kids = st["children"];
         // The size is read again on each pass, so the index stays in range after the erase
         // shortens the list. One of the two boards remains, which is the 1 in the expected line.
         for (size_t i = 0; i < kids.size(); ++i)
           if (kids[i]["name"] == "NameBoardSouth") kids.erase(i);
       },
       {"Stations: boards: 1 name board(s) read \"ALICE SPRINGS\""}},
      {"a kink in the line",
       [](Json& s) { component(child(root(s, "Track"), "Main"), "Spline")["fields"]["points"][2][0] = 4.0; },
       {"Track/Main: curves:"}, true},
      {"sparse scenery",
       [](Json& s) {
         for (Json& g : root(s, "Environment")["children"])
           if (g["name"] == "Scrub" || g["name"] == "Rock") g["children"] = Json::array();
       },
       {"Environment: scenery:"}},
      {"a gap in the masts",
       [](Json& s) {
         Json& masts = child(root(s, "Environment"), "Masts")["children"];
         // Removes the elements at indices 5 and 6, two neighbours, so the hole lies inside the
         // row rather than at its end.
         masts.erase(masts.begin() + 5, masts.begin() + 7);
       },
       {"Environment/Masts: scenery: no mast or signal for"}},
  };
  for (const Fault& f : faults) {
    Json scene = level2();
    f.mutate(scene);
    const LevelCheckReport r = check(scene);
    const auto& lines = f.warning ? r.warnings : r.problems;
    const auto& others = f.warning ? r.problems : r.warnings;
    // A fault must show in its own list only: a problem may not bring a warning along, nor a
    // warning a problem.
    EXPECT_TRUE(others.empty()) << f.name << ": " << ::testing::PrintToString(others);
    // Asserted rather than expected, because the loop below indexes both lists with the same i. A
    // mismatch ends the whole test, so later faults do not run.
    ASSERT_EQ(lines.size(), f.problems.size()) << f.name << ": " << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].rfind("level_02.json: " + f.problems[i], 0), 0u) << f.name << ": " << lines[i];
  }
}

// Level 2 with an intermediate stop at 820 named Camellia (a station whose
// boards exist), read against a long-form row that stops there.
const LevelStations kLongRow{2, 3, "Adeliade", "Camellia", "Alice Springs", "", "", BriefingForm::Long};

// The new station carries just its boards as children, so the StopPointMulti and OverrunMulti
// named at the end have to come from its prefab.
void addIntermediateStop(Json& s) {
  Json mid = {{"name", "Camellia"},
              {"prefab", "prefabs/station_intermediate.json"},
              {"placeAlong", {{"spline", "Track/Main"}, {"distance", 820}}},
              {"children", Json::array()}};
  for (const char* board : {"NameBoardNorth", "NameBoardSouth"}) {
    // A copy of the final station's board keeps that board's name and other settings; swapping the
    // prefab changes what it is built from.
    Json b = child(child(root(s, "Stations"), "AliceSprings"), board);
    b["prefab"] = "prefabs/board_camellia.json";
    mid["children"].push_back(b);
  }
  // Appended last, which the "no trigger" case below relies on when it reaches this station
  // through back().
  root(s, "Stations")["children"].push_back(mid);
  gameMaster(s)["StationDistinationPointMulti"] = "Stations/Camellia/StopPointMulti";
  gameMaster(s)["MissionFailedColliderMulti"] = "Stations/Camellia/OverrunMulti";
}

TEST_F(LevelRulesTest, TheLongFormNeedsItsOwnStopAndOverrun) {
  struct Case {
    const char* name;
    std::function<void(Json&)> mutate;
    const char* problem;  // nullptr: passes
  };
  // Naming the station instead of its trigger is accepted for the intermediate stop, whereas the
  // same thing done to StationDistinationPoint is an error in the faults above.
  const std::vector<Case> cases = {
      {"as built", [](Json&) {}, nullptr},
      {"the controller names the station that holds the trigger",
       [](Json& s) { gameMaster(s)["StationDistinationPointMulti"] = "Stations/Camellia"; }, nullptr},
      {"the intermediate stop is no trigger",
       [](Json& s) {
         root(s, "Stations")["children"].back()["overrides"] = Json::array(
             {{{"path", "StopPointMulti"}, {"component", "BoxCollider"}, {"fields", {{"isTrigger", false}}}}});
       },
       "GameMaster: intermediate-stop: 0 \"StopPointMulti\" triggers"},
      {"the overrun named is the final station's",
       [](Json& s) { gameMaster(s)["MissionFailedColliderMulti"] = "Stations/AliceSprings/Overrun"; },
       "Stations/Camellia/StopPointMulti: intermediate-stop: no \"MissionFailed\" overrun"},
      {"the overrun named is not an overrun",
       [](Json& s) { gameMaster(s)["MissionFailedColliderMulti"] = "Stations/Camellia/StopPointMulti"; },
       "GameMaster: intermediate-stop: GameMaster.MissionFailedColliderMulti is not"},
  };
  for (const Case& c : cases) {
    Json scene = level2();
    addIntermediateStop(scene);
    c.mutate(scene);
    const LevelCheckReport r = check(scene, &kLongRow);
    if (!c.problem) {
      EXPECT_TRUE(r.problems.empty()) << c.name << ": " << ::testing::PrintToString(r.problems);
      continue;
    }
    ASSERT_EQ(r.problems.size(), 1u) << c.name << ": " << ::testing::PrintToString(r.problems);
    EXPECT_EQ(r.problems[0].rfind(std::string("level_02.json: ") + c.problem, 0), 0u) << c.name << ": " << r.problems[0];
  }
}

// The race rules on rival level 16 and on copies with one fault each.
TEST_F(LevelRulesTest, RivalLevelsNeedTheRaceOnBothLines) {
  std::ifstream in(kAssets / "scenes" / "level_16.json");
  const Json level16 = Json::parse(in);
  // The counterpart of check() for level 16, with its own folder name, station row and label.
  const auto check16 = [](const Json& scene) {
    const fs::path dir = fs::temp_directory_path() / ("rh-level-rules-race-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "level_16.json";
    std::ofstream(file) << scene.dump();
    LevelCheckReport report = checkCareerLevel(file, kAssets, findLevelStations(16), "level_16.json");
    fs::remove_all(dir);
    return report;
  };
  // The untouched level is checked first: the counts expected below hold only if it reports
  // nothing by itself.
  const LevelCheckReport clean = check16(level16);
  EXPECT_TRUE(clean.problems.empty() && clean.warnings.empty())
      << ::testing::PrintToString(clean.problems) << ::testing::PrintToString(clean.warnings);

  // The explicit Json& return type matters: a deduced one would be a plain Json, and the edits
  // would go to a copy instead of the scene.
  const auto rivalTriggers = [](Json& s) -> Json& { return child(root(s, "Rival"), "Triggers")["children"]; };
  // Returns straight after erasing, so the shifted list is not walked further. An absent name
  // throws, as in the lookup helpers above.
  const auto drop = [](Json& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]["name"] == name) return list.erase(i);
    throw std::runtime_error("no " + name);
  };
  const std::vector<Fault> faults = {
      {"no rival named", [](Json& s) { gameMaster(s).erase("RaceTrainColScript"); },
       {"GameMaster: race: GameMaster.RaceTrainColScript names no rival train"}},
      {"throttle feeds no rival",
       [](Json& s) {
         // The rival link is held in the train's overrides, so the entry for TrainMove is searched
         // for by component name and only that field is removed.
         for (Json& o : root(s, "Train")["overrides"])
           if (o.value("component", "") == "TrainMove") o["fields"].erase("AiRaceTrainScript");
       },
       {"Train: race: TrainMove.AiRaceTrainScript is not the rival Rival/RivalTrain"}},
      {"rank label elsewhere",
       [](Json& s) { component(root(s, "RaceRank"), "RaceRankShow")["fields"]["Rankshowtext"] = "Canvas/PanelRaceBtnsPanel/SpeedPanel/KPH"; },
       {"-: race: no RaceRankShow writes Canvas/PanelRaceBtnsPanel/RankShow from the rival"}},
      {"a rival checkpoint missing", [&](Json& s) { drop(rivalTriggers(s), "Point2"); },
       {"-: race: 3 \"points\" on the main line, 2 on the rival's"}},
      {"the rival's finish missing", [&](Json& s) { drop(rivalTriggers(s), "RaceWin"); },
       {"-: race: one \"Racewin\" on each line wanted", "-: race: one \"RaceTrainStop\" past the rival's \"Racewin\""}},
      {"the rival's end before its finish",
       [&](Json& s) {
         for (Json& t : rivalTriggers(s))
           if (t["name"] == "RaceTrainStop") t["placeAlong"]["distance"] = 900;
       },
       {"-: race: one \"RaceTrainStop\" past the rival's \"Racewin\""}},
      {"no signal trigger", [&](Json& s) { drop(rivalTriggers(s), "TrackBusy"); },
       {"-: race: no \"TrackBusy\" trigger sets the rival off"}},
  };
  for (const Fault& f : faults) {
    // Each fault gets its own copy of the level parsed once above, which is const and so cannot be
    // changed by a mutation.
    Json scene = level16;
    f.mutate(scene);
    const LevelCheckReport r = check16(scene);
    // Only problems are compared here; unlike the level 2 faults, warnings are not looked at.
    ASSERT_EQ(r.problems.size(), f.problems.size()) << f.name << ": " << ::testing::PrintToString(r.problems);
    for (size_t i = 0; i < r.problems.size(); ++i)
      EXPECT_EQ(r.problems[i].rfind("level_16.json: " + f.problems[i], 0), 0u) << f.name << ": " << r.problems[i];
  }
}

}  // namespace
}  // namespace rh::test
