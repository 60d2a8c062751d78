/*
 * Builds the JSON text of a scene; nothing is loaded here, the caller passes the result to the
 * fixture's load. drivingScene holds one fixed text with four markers and swaps each for the
 * caller's fragment, or for nothing when that is empty. triggerAt returns one complete object that
 * fits the extra argument and can be joined with more objects by commas. Objects refer to one
 * another by path, such as Train/Model/Wheel, so renaming one means changing the fields that name
 * it, here and in the tests.
 */
#pragma once
// A small driving level for the driving tests: a straight 2000-unit track,
// the locomotive "Train" (tagged "Player", kinematic body, spline controller,
// train manager, throttle and collision behaviour on one object, its collider
// two levels below), the cab's lever, gauge and brake icons, the level
// controller with the track-change slider and one junction, and `extra`
// objects (triggers, obstacles) spliced into the scene. The other arguments
// add fields to the throttle, the collision behaviour and the controller.
#include <string>
#include <string_view>

namespace rh::test {

// Throttle fields that leave the controller alone (LimitCrossBool), so a test
// sets the speed itself.
inline constexpr const char* kFreeSpeed = R"("LimitCrossBool": true)";

// The fragments are given without a leading comma, since it is added here. The three field
// arguments hold name and value pairs, while extra holds whole objects, several of them separated
// by commas. The text is not checked, so a malformed fragment shows up when the scene is loaded.
inline std::string drivingScene(std::string_view extra = "", std::string_view trainFields = "",
                                std::string_view collisionFields = "", std::string_view locoFields = "") {
  // The junction's distance of 500 matches the branch's first point at x = 500, because the track
  // starts at x = 0 and runs straight along x. A distance along the track is therefore also an x
  // coordinate. The part objects under Train start inactive, as do the wreck and the message
  // panels, so a test that finds one active knows that something showed it.
  std::string s = R"({"objects": [
  {"name": "Track", "components": [{"type": "Spline", "fields": {"points": [[0, 0, 0], [2000, 0, 0]]}}]},
  {"name": "Branch", "components": [{"type": "Spline", "fields": {"points": [[500, 0, 0], [600, 0, 40], [700, 0, 80]]}}]},
  {"name": "Junction", "components": [{"type": "JunctionControl",
    "fields": {"Main": "Track", "Distance": 500, "Branch": "Branch"}}]},
  {"name": "Train", "tag": "Player", "components": [
    {"type": "SplineController", "fields": {"Spline": "Track" @LOCO@}},
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "TrainManager"},
    {"type": "TrainCollisionScript", "fields": {"TrainsplineController": "Train", "pauseBtn": "Canvas/Pause",
      "backgroundMusic": "Music", "StationCrossUI": "Canvas/StationCross", "SpeedLimitUI": "Canvas/SpeedLimit",
      "TrackBusyUI": "Canvas/TrackBusy", "TrainManager": "Train", "DupPlayerTrainPos": "Wreck",
      "Metal_effectTemplate": "Sparks", "MetalEffectPos": "Train", "MetalSound": "crash",
      "point_image_right": "Canvas/HintRight", "point_image_left": "Canvas/HintLeft",
      "RightIndicator_red": "chevrons", "LeftIndicator_red": "chevrons" @COLL@}},
    {"type": "TrainMove", "fields": {"splineController": ["Train"], "TrainManagerScript": "Train",
      "Wheels": ["Train/Model/Wheel"], "ScrollbarSize": "Canvas/Lever", "ImagFill": "Canvas/Gauge",
      "TrainSound": "Train/EngineSound", "BrakeOff": "Canvas/BrakeOff", "BrakeON": "Canvas/BrakeON",
      "TrainIdleSound": "Train/IdleSound", "TrainBrakeSound": "Train/BrakeSound", "TrainHornSound": "Train/Horn",
      "TrainCollisionScriptScript": "Train", "trainBody": ["Train/Body0", "Train/Body1", "Train/Body2"],
      "trainBody2": ["Train/Cab0", "Train/Cab1", "Train/Cab2"], "speedbar": "Canvas/Lever" @TRAIN@}}],
   "children": [
    {"name": "Model", "children": [
      {"name": "Collider", "components": [{"type": "BoxCollider", "fields": {"size": [2, 3, 2], "layer": "Train"}}]},
      {"name": "Wheel"}]},
    {"name": "EngineSound", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
    {"name": "IdleSound", "active": false}, {"name": "BrakeSound", "active": false}, {"name": "Horn", "active": false},
    {"name": "Body0", "active": false}, {"name": "Body1", "active": false}, {"name": "Body2", "active": false},
    {"name": "Cab0", "active": false}, {"name": "Cab1", "active": false}, {"name": "Cab2", "active": false}]},
  {"name": "Wreck", "active": false, "children": [{"name": "Hull"}]},
  {"name": "Sparks", "active": false},
  {"name": "Music", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
  {"name": "Level", "components": [{"type": "GameMaster", "fields": {"TrainEngineController": "Train",
    "TrainCollisionScriptScript": "Train", "TrackChangeSlider": "Canvas/TrackSlider", "TrackChangeObject": ["Junction"]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Lever", "components": [{"type": "Scrollbar"}]},
    {"name": "TrackSlider", "components": [{"type": "Slider", "fields": {"value": 0.5}}]},
    {"name": "Gauge", "components": [{"type": "Image", "fields": {"type": "Filled", "fillAmount": 0}}]},
    {"name": "BrakeOff"}, {"name": "BrakeON", "active": false}, {"name": "Pause"},
    {"name": "StationCross", "active": false}, {"name": "SpeedLimit", "active": false},
    {"name": "TrackBusy", "active": false},
    {"name": "HintRight", "components": [{"type": "Image"}]}, {"name": "HintLeft", "components": [{"type": "Image"}]},
    {"name": "PanelRaceBtnsPanel", "children": [{"name": "ArrowIndiators", "children": [
      {"name": "RightArrow", "components": [{"type": "Image"}]}, {"name": "LeftArrow", "components": [{"type": "Image"}]}]}]}]}
  @EXTRA@
]})";
  // Replaces one marker. The marker has to be present in the text: find would otherwise return
  // npos and replace would throw.
  auto put = [&s](std::string_view key, std::string_view text, bool) {
    const size_t at = s.find(key);
    std::string value;
    // The comma comes with the fragment because JSON allows none before a closing brace. With
    // kFreeSpeed the throttle's fields end in "speedbar": "Canvas/Lever" , "LimitCrossBool": true,
    // and with an empty fragment they end after the lever.
    if (!text.empty()) value = std::string(", ") + std::string(text);
    s.replace(at, key.size(), value);
  };
  // Each marker occurs once in the text, so the order of these calls matters only if a fragment
  // itself contains a marker that is still to be replaced.
  put("@LOCO@", locoFields, false);
  put("@COLL@", collisionFields, false);
  put("@TRAIN@", trainFields, false);
  // This marker stands after the last object of the scene's list, so extra objects become siblings
  // of Train and Canvas and are found by their plain names.
  put("@EXTRA@", extra, true);
  return s;
}

// A trigger volume tagged `tag`, `distance` units along the track.
inline std::string triggerAt(std::string_view name, std::string_view tag, double distance, double length = 4) {
  // The box is centred on the given distance, so a length of 4 at distance 20 covers 18 to 22
  // along the track, and its cross-section of 6 by 6 is wider than the locomotive's collider. Name
  // and tag go into the JSON as they are and must need no escaping. The text ends with "]}", which
  // the companion tests search for when they add a component.
  return R"({"name": ")" + std::string(name) + R"(", "tag": ")" + std::string(tag) +
         R"(", "placeAlong": {"spline": "Track", "distance": )" + std::to_string(distance) +
         R"(}, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 6, )" +
         std::to_string(length) + R"(], "layer": "Trigger"}}]})";
}

}  // namespace rh::test
