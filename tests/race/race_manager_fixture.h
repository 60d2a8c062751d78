/*
 * Builds the scene as JSON text by joining strings: raceScene makes the pair objects and the level
 * table in one loop, calls raceTrain for each of the six trains and splices the results into one
 * literal. Objects refer to each other by name or slash-separated path, so a rename here must also
 * reach those strings and the tests that look the object up. Nothing is kept between calls; the
 * test loads the returned text, and the race manager then picks level and trains from its lists by
 * index.
 */
#pragma once
// A small race scene for the race manager tests: twelve levels on two
// straight lines (each level its own pair object, Difficulty 0.1 × index),
// three player trains and three rivals of the race-train shape (train object
// → locomotive → body with the kinematic collider), a finish line (x 200) and a
// crash zone (x 300) across both lines, the HUD, countdown, result panel and mini-map. The
// manager comes last, so every train exists when it sets the race up.
#include <string>

namespace rh::test {

// Returns one JSON object with no comma after it, so the caller places the separators. The name is
// pasted in unescaped and starts every path, so it must be free of quotes and belong to a root
// object: "P0" gives "P0/Loco" and "P0/Loco/Flag".
inline std::string raceTrain(const std::string& name, bool rival) {
  const std::string p = name;
  // Pasted after TrainManager in the component list, so it may hold several components (the
  // rival's has two) but must neither start nor end with a comma.
  std::string behaviour = rival
      ? R"({"type": "TrainAiControllerzz", "fields": {"splineController": [")" + p + R"(/Loco"], "UseAcceleration": true}},
           {"type": "AudioSource", "fields": {"playOnAwake": false}})"
      : R"({"type": "TrainMove", "fields": {"splineController": [")" + p + R"(/Loco"]}})";
  // Body has to stay Loco's first child: the setup test finds the rival camera's target through
  // child(0)->child(0). The train starts inactive, so a test that sees it active knows the setup
  // chose it.
  return R"({"name": ")" + p + R"(", "active": false, "components": [
      {"type": "TrainManager", "fields": {"Flag": ")" + p + R"(/Loco/Flag"}}, )" + behaviour + R"(],
     "children": [{"name": "Loco", "components": [{"type": "SplineController"}], "children": [
       {"name": "Body", "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                                       {"type": "BoxCollider", "fields": {"size": [2, 3, 2]}}]},
       {"name": "Flag", "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["default"]}}]}]}]})";
}

// `rivals`: how many of R0, R1, R2 are in AI_Trains.
inline std::string raceScene(int rivals = 3) {
  std::string levels, pairs;
  // Indices 0 to 11 cover both sides of level 10, where the choice of rival changes, and make a
  // stored 12 the first value past the table.
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    pairs += std::string(i ? "," : "") + R"({"name": "Pair)" + n + R"(", "active": false})";
    // std::to_string writes six decimals, so level 3 gets 0.300000 and level 11 gets 1.100000.
    levels += std::string(i ? "," : "") + R"({"PairObject": "Pair)" + n + R"(", "Track1": "Line1", "Track2": "Line2", "Difficulty": )" +
              std::to_string(0.1 * i) + "}";
  }
  // Distance along a line equals x, so a test puts a train at 200 or 300 to touch a trigger. Each
  // trigger is 26 deep around z 10, from -3 to 23, and so spans the lines at z 0 and 20. All three
  // rivals are always in the scene; `rivals` 1 lists just R0 in AI_Trains, any other value lists
  // all three.
  std::string s = R"({"objects": [
  {"name": "Line1", "components": [{"type": "Spline", "fields": {"points": [[0, 0, 0], [400, 0, 0]]}}]},
  {"name": "Line2", "components": [{"type": "Spline", "fields": {"points": [[0, 0, 20], [400, 0, 20]]}}]},
  {"name": "Finish", "transform": {"position": [200, 0, 10]}, "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 4, 26]}}, {"type": "SuccessFail", "fields": {"isSuccess": true}}]},
  {"name": "Crash", "transform": {"position": [300, 0, 10]}, "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 4, 26]}}, {"type": "SuccessFail"}]},
  )" + pairs + "," + raceTrain("P0", false) + "," + raceTrain("P1", false) + "," + raceTrain("P2", false) + "," +
                  raceTrain("R0", true) + "," + raceTrain("R1", true) + "," + raceTrain("R2", true) + R"(,
  {"name": "CamP", "components": [{"type": "SmoothFollow"}]},
  {"name": "CamR", "components": [{"type": "SmoothFollow"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "HUD", "active": false, "children": [
      {"name": "PlayerFlag", "components": [{"type": "Image"}]}, {"name": "PlayerName", "components": [{"type": "Text"}]},
      {"name": "OpponentName", "components": [{"type": "Text"}]}]},
    {"name": "Map", "children": [{"name": "Dot"}, {"name": "Label", "active": false, "components": [{"type": "Text"}]}]},
    {"name": "Countdown", "children": [{"name": "Count", "components": [{"type": "Text"}]}]},
    {"name": "Result", "active": false, "children": [
      {"name": "MyFlag", "components": [{"type": "Image"}]}, {"name": "MyName", "components": [{"type": "Text"}]},
      {"name": "TheirFlag", "components": [{"type": "Image"}]}, {"name": "TheirName", "components": [{"type": "Text"}]},
      {"name": "Won", "active": false}, {"name": "Lost", "active": false},
      {"name": "Coins", "components": [{"type": "Text"}]}, {"name": "Coin", "active": false},
      {"name": "Next", "active": false, "components": [{"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Loading", "active": false}]},
  {"name": "Race", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}, {"type": "RaceManager", "fields": {
    "PlayerTrainCam": "CamP", "AITrainCam": "CamR", "Player_Trains": ["P0", "P1", "P2"], "AI_Trains": )" + std::string(rivals == 1 ? R"(["R0"])" : R"(["R0", "R1", "R2"])") + R"(,
    "Coins": "Canvas/Result/Coins", "Levels": [)" + levels + R"(], "UI": "Canvas/HUD", "LoadingScreen": "Canvas/Loading",
    "MiniMap": "Canvas/Map", "OpponentName": "Canvas/HUD/OpponentName",
    "FlagSprites": ["flags/usa", "flags/england", "flags/bangladesh", "flags/india", "flags/pakistan", "flags/canada",
                    "flags/finland", "flags/uae", "flags/rsa", "flags/japan"],
    "Countries": ["flags/usa", "flags/england", "flags/bangladesh", "flags/india", "flags/pakistan", "flags/canada",
                  "flags/finland", "flags/uae", "flags/rsa", "flags/japan"],
    "GameEndPanel": "Canvas/Result", "img_PlayerFlag": "Canvas/Result/MyFlag", "txt_PlayerName": "Canvas/Result/MyName",
    "img_OpponentFlag": "Canvas/Result/TheirFlag", "txt_OpponentName": "Canvas/Result/TheirName",
    "PlayerFlag": "Canvas/HUD/PlayerFlag", "PlayerName": "Canvas/HUD/PlayerName",
    "winnerOverlay": ["Canvas/Result/Won", "Canvas/Result/Lost"], "CountdownPanel": "Canvas/Countdown",
    "NextButton": "Canvas/Result/Next", "_coin": "Canvas/Result/Coin", "Coin_Sound": "coin"}}]}
]})";
  // List order matters in the finished text: flag 3 is India and 9 Japan, as the tests expect, and
  // winnerOverlay has Won before Lost.
  return s;
}

}  // namespace rh::test
