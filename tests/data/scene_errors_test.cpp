// Broken scene files: each must fail with a message naming the file, the
// object path and the field, and must leave the world as it was.
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/json_reader.h"
#include "tests/data/data_fixture.h"
#include "tests/settings/temp_dir.h"
#include "platform/core/world_internal.h"

namespace rh::test {
namespace {

// Feeds broken scenes to the loader and checks that the error says where the fault lies and that
// nothing gets built. The faults sit in a table, brokenCases(), which one test walks against a
// world that already holds a live object. Two more tests write their own files to a temporary
// folder, one for the size limit and one for the depth of nested prefabs. The rows of the table
// share one engine, one set of load options and one placement queue, so an object or request left
// behind by one row also fails the rows after it.
struct BrokenCase {
  const char* name;
  // Ignored when fixture is set; the rows that use a fixture leave it empty.
  std::string json;              // loaded as "x.json" with the fixtures as assets folder...
  // Null selects json. A file is needed where the text should come from disk, as in the duplicate
  // key row that expects the file's own name in the error.
  const char* fixture;           // ...or this file under tests/fixtures/scenes
  // Every fragment must occur in the error, each found as a plain substring, so a row may stop
  // before the end of a message. Two fragments let a row check the fault and the "(used by ...)"
  // trail without fixing what stands between them.
  std::vector<std::string> expect;  // fragments of the error, in any order
};

// Builds a scene whose localPosition is depth empty lists inside each other. The text around them
// already opens four levels: the root object, the objects list, object A and its transform.
// nested(62) therefore reaches 4 + 62 = 66 levels, over the limit of 64, while nested(60) would
// reach exactly 64.
std::string nested(int depth) {
  std::string s = R"({"objects": [{"name": "A", "transform": {"localPosition": )";
  for (int i = 0; i < depth; ++i) s += "[";
  for (int i = 0; i < depth; ++i) s += "]";
  // Closes the transform, the object, the list and the root, in that order. The text stays
  // well-formed JSON, so depth is the only thing the parser can object to.
  return s + "}}]}";
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. To add a row, give json or a fixture, never both, and copy the object path the
// loader should print: a nested object reads "P/A", a list element "Waypoints[1]", and an object
// without a usable name falls back to its index, "objects[0]".
const std::vector<BrokenCase>& brokenCases() {
  // Positions in the JSON rows depend on the exact text. In "malformed JSON" the first line is 13
  // characters plus a newline, 14 bytes; the stray '}' follows 15 characters on the second line,
  // so it is column 16 counted from 1 and byte 14 + 15 = 29 counted from 0. Changing a space in
  // such a row changes the expected numbers. Line breaks inside the raw strings fall between JSON
  // tokens and do not alter the scene.
  static const std::vector<BrokenCase> cases = {
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", nullptr,
       {"x.json: A: components[0]: unknown type 'Nope'"}},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Sped": 1}}]}]})",
       nullptr, {"x.json: A: Mover.Sped: unknown field", "Mover has Speed, Laps"}},
      {"unknown field inherited type",
       R"({"objects": [{"name": "A", "components": [{"type": "FancyLabel", "fields": {"Count": 1, "Gloww": 2}}]}]})",
       nullptr, {"x.json: A: FancyLabel.Gloww: unknown field"}},
      {"unknown transform field", R"({"objects": [{"name": "A", "transform": {"pos": [0, 0, 0]}}]})", nullptr,
       {"x.json: A: Transform.pos: unknown field"}},
      {"wrong value type",
       R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Speed": "fast"}}]}]})", nullptr,
       {"x.json: A: Mover.Speed: expected a number, got string"}},
      {"fraction for an int",
       R"({"objects": [{"name": "P", "children": [{"name": "A", "components": [{"type": "Mover", "fields": {"Laps": 1.5}}]}]}]})",
       nullptr, {"x.json: P/A: Mover.Laps: expected an integer"}},
      {"wrong transform value", R"({"objects": [{"name": "A", "transform": {"localPosition": [1, 2]}}]})", nullptr,
       {"x.json: A: Transform.localPosition: expected a list of 3 numbers"}},
      {"dangling path",
       R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Target": "A/Nope"}}]}]})", nullptr,
       {"x.json: A: Mover.Target: reference 'A/Nope' does not resolve: no object has that path"}},
      {"ambiguous path",
       R"({"objects": [{"name": "G", "children": [{"name": "B"}, {"name": "B"}]},
                       {"name": "A", "components": [{"type": "Mover", "fields": {"Target": "G/B"}}]}]})",
       nullptr, {"x.json: A: Mover.Target: reference 'G/B' does not resolve: the path is ambiguous: 2 objects have it"}},
      {"dangling id",
       R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Waypoints": ["A", "#gone"]}}]}]})",
       nullptr, {"x.json: A: Mover.Waypoints[1]: reference '#gone' does not resolve: no object has the id 'gone'"}},
      {"component reference to an object without it",
       R"({"objects": [{"name": "B"}, {"name": "A", "components": [{"type": "Mover", "fields": {"Label": "B"}}]}]})",
       nullptr, {"x.json: A: Mover.Label: 'B' has no component of the field's type"}},
      {"missing asset",
       R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Paint": "green"}}]}]})", nullptr,
       {"x.json: A: Mover.Paint: missing material 'green'"}},
      {"unknown operation",
       R"({"objects": [{"name": "Canvas", "children": [
            {"name": "Button", "components": [{"type": "Mover", "fields": {"onClick": [
              {"target": "Canvas/Text", "component": "CountLabel", "operation": "Clik"}]}}]},
            {"name": "Text", "components": [{"type": "CountLabel"}]}]}]})",
       nullptr, {"x.json: Canvas/Button: Mover.onClick[0]: unknown operation 'Clik' on CountLabel"}},
      {"connection argument of the wrong kind",
       R"({"objects": [{"name": "T", "components": [{"type": "CountLabel"}]},
                       {"name": "B", "components": [{"type": "Mover", "fields": {"onClick": [
                         {"target": "T", "component": "CountLabel", "operation": "Reset"},
                         {"target": "T", "component": "CountLabel", "operation": "Add", "argument": "one"}]}}]}]})",
       nullptr, {"x.json: B: Mover.onClick[1]: operation 'Add' takes a int, got string"}},
      {"connection target without the component",
       R"({"objects": [{"name": "T"}, {"name": "B", "components": [{"type": "Mover", "fields": {"onClick": [
            {"target": "T", "component": "CountLabel", "operation": "Reset"}]}}]}]})",
       nullptr, {"x.json: B: Mover.onClick[0]: 'T' has no component CountLabel"}},
      {"connection to a base type's subclass only",
       R"({"objects": [{"name": "T", "components": [{"type": "CountLabel"}]},
                       {"name": "B", "components": [{"type": "Mover", "fields": {"onClick": [
                         {"target": "T", "component": "FancyLabel", "operation": "Reset"}]}}]}]})",
       nullptr, {"x.json: B: Mover.onClick[0]: 'T' has no component FancyLabel"}},
      {"dangling connection target",
       R"({"objects": [{"name": "B", "components": [{"type": "Mover", "fields": {"onClick": [
            {"target": "Canvas/Nope", "component": "CountLabel", "operation": "Reset"}]}}]}]})",
       nullptr, {"x.json: B: Mover.onClick[0]: target 'Canvas/Nope' does not resolve: no object has that path"}},
      {"object argument that does not resolve",
       R"({"objects": [{"name": "T", "components": [{"type": "CountLabel"}]},
                       {"name": "B", "components": [{"type": "Mover", "fields": {"onClick": [
                         {"target": "T", "component": "CountLabel", "operation": "Follow", "argument": "#nope"}]}}]}]})",
       nullptr, {"x.json: B: Mover.onClick[0]: argument '#nope' does not resolve: no object has the id 'nope'"}},
      {"duplicate JSON key", "{\"objects\": [\n{\"name\": \"A\",\n \"name\": \"B\"}]}", nullptr,
       {"x.json: line 3: duplicate key 'name'"}},
      {"duplicate key in a fixture file", "", "duplicate_keys.json", {"duplicate_keys.json: line 5: duplicate key 'Speed'"}},
      {"nesting deeper than 64", nested(62), nullptr, {"x.json: line 1", "nesting deeper than 64 levels"}},
      {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", nullptr,
       {"x.json: line 2, column 16 (byte 29): syntax error"}},
      {"truncated JSON", R"({"objects": [{"name": "A")", nullptr, {"x.json: line 1", "unexpected end of input"}},
      {"not a scene", R"([1, 2])", nullptr, {"x.json: expected an object {\"objects\": [...]}"}},
      {"object without a name", R"({"objects": [{"tag": "X"}]})", nullptr,
       {"x.json: objects[0]: an object needs a \"name\""}},
      {"name with a slash", R"({"objects": [{"name": "A", "children": [{"name": "B/C"}]}]})", nullptr,
       {"x.json: A: children[0]: \"name\" must be a non-empty string without '/'"}},
      {"unknown object key", R"({"objects": [{"name": "A", "colour": "red"}]})", nullptr,
       {"x.json: A: unknown key 'colour'"}},
      {"duplicate id", R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "id": "a"}]})", nullptr,
       {"x.json: B: id 'a' is already used by A"}},
      {"Transform as a component", R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})", nullptr,
       {"x.json: A: components[0]: every object has a Transform"}},
      {"missing prefab file", R"({"objects": [{"name": "R", "children": [{"prefab": "prefabs/none.json", "name": "Car1"}]}]})",
       nullptr, {"x.json: R/Car1: prefab 'prefabs/none.json' not found"}},
      {"prefab outside the assets folder", R"({"objects": [{"prefab": "../x.json", "name": "Car1"}]})", nullptr,
       {"x.json: Car1: prefab '../x.json' must be a path inside the assets folder"}},
      {"prefab cycle", R"({"objects": [{"prefab": "prefabs/cycle_a.json"}]})", nullptr,
       {"prefabs/cycle_b.json: B/Loop: prefab cycle: prefabs/cycle_a.json -> prefabs/cycle_b.json -> prefabs/cycle_a.json",
        "(used by x.json: objects[0])"}},
      {"prefab with two roots", R"({"objects": [{"prefab": "prefabs/two_roots.json", "name": "Twins"}]})", nullptr,
       {"prefabs/two_roots.json: a prefab holds exactly one root object, found 2", "(used by x.json: Twins)"}},
      {"error inside a prefab", R"({"objects": [{"prefab": "prefabs/bad_paint.json", "name": "Crate1"}]})", nullptr,
       {"prefabs/bad_paint.json: Crate: Mover.Paint: missing material 'nothere'", "(in the prefab copy at x.json: Crate1)"}},
      {"override of a missing child", R"({"objects": [{"prefab": "prefabs/truck.json", "name": "T1", "overrides": [
            {"path": "Cargo/Box", "component": "Mover", "fields": {"Speed": 2}}]}]})",
       nullptr, {"x.json: T1: override path 'Cargo/Box': no object 'Box' under Cargo"}},
      {"override of an active flag that is not a bool", R"({"objects": [{"prefab": "prefabs/truck.json", "name": "T1", "overrides": [
            {"path": "Body", "active": "no"}]}]})",
       nullptr, {"x.json: T1: overrides[0]: \"active\" must be true or false"}},
      {"override with a component but no fields", R"({"objects": [{"prefab": "prefabs/truck.json", "name": "T1", "overrides": [
            {"path": "Body", "component": "Mover", "active": false}]}]})",
       nullptr, {"x.json: T1: overrides[0]: an override needs \"component\" and \"fields\" (or only \"active\")"}},
      {"override of an unknown field", R"({"objects": [{"prefab": "prefabs/truck.json", "name": "T1", "overrides": [
            {"path": "Body", "component": "Mover", "fields": {"Sped": 2}}]}]})",
       nullptr, {"x.json: T1/Body: Mover.Sped: unknown field"}},
      {"override of a missing component", R"({"objects": [{"prefab": "prefabs/truck.json", "name": "T1", "overrides": [
            {"path": "Body", "component": "CountLabel", "fields": {"Count": 2}}]}]})",
       nullptr, {"x.json: T1/Body: override: the object has no CountLabel"}},
      {"override value of the wrong type", R"({"objects": [{"prefab": "prefabs/truck.json", "name": "T1", "overrides": [
            {"path": "Cargo", "component": "Mover", "fields": {"Target": 5}}]}]})",
       nullptr, {"x.json: T1/Cargo: Mover.Target: expected an object path or \"#id\", got number"}},
      {"placement on a spline that is not in the scene",
       R"({"objects": [{"name": "Pole", "placeAlong": {"spline": "Track/Main", "distance": 10}}]})", nullptr,
       {"x.json: Pole: placeAlong.spline: 'Track/Main' is not an object of this file: no object has that path"}},
      {"placement without a distance", R"({"objects": [{"name": "Track"}, {"name": "Pole", "placeAlong": {"spline": "Track"}}]})",
       nullptr, {"x.json: Pole: placeAlong.distance: missing"}},
  };
  return cases;
}

class SceneErrorsTest : public DataTest {};

// Runs the whole table against one world that is never reset between rows. The checks are EXPECTs,
// so a failing row is reported and the remaining rows still run.
TEST_F(SceneErrorsTest, EveryBrokenFileNamesWhereAndChangesNothing) {
  // One live object with a Probe, to see that nothing touches the running world.
  WorldInternal(engine.world()).beginBatch();
  GameObject* keeper = engine.world().create("Keeper");
  keeper->addComponent<Probe>();
  WorldInternal(engine.world()).endBatch();
  // Read after the batch is closed, so that any enabling of the keeper's own Probe is part of the
  // baseline and not blamed on a broken file.
  const int enabledBefore = Probe::enables;

  for (const BrokenCase& c : brokenCases()) {
    // Adds the row's name to each failure below; without it all rows would report the same source
    // lines.
    SCOPED_TRACE(c.name);
    // Fresh for every row, so a fragment cannot be found in text left over from the row before.
    std::string err;
    const bool ok = c.fixture ? loadSceneFile(engine, fixtures() / c.fixture, err, options) : load(c.json, err);
    EXPECT_FALSE(ok);
    // The full error is printed on a mismatch, since a missing fragment alone does not show what
    // the loader said instead.
    for (const std::string& fragment : c.expect) EXPECT_NE(err.find(fragment), std::string::npos) << err;
    // The one object is the keeper. A scene that fails late, for example on a reference in its
    // last object, must not leave its earlier objects here.
    EXPECT_EQ(engine.world().objectCount(), 1u);
    EXPECT_EQ(engine.world().roots().size(), 1u);
    // A refused placeAlong must not stay queued, or a later resolver would be handed a request
    // from a scene that was never built.
    EXPECT_TRUE(placements.pending().empty());
  }
  // Checked once after the loop, as the counters add up over all rows: a single hook run by any of
  // them would show.
  EXPECT_EQ(Probe::enables, enabledBefore);
  EXPECT_EQ(Probe::disables, 0);
  // Failures are handed back through err alone; the loader does not also write them to the log.
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

// Shows that the size is checked before the content. The file starts with '{' and has no valid
// JSON after it, so a loader that parsed first would report a syntax error and not the limit.
TEST_F(SceneErrorsTest, FilesOverTheSizeLimitAreRefusedBeforeReading) {
  TempDir dir("scene-load");
  // The inner block below closes the stream before the file is resized, so the '{' is already
  // written when the size changes.
  const auto big = dir.path() / "big.json";
  { std::ofstream(big).put('{'); }
  // A sparse file: its size is over the limit but no byte of it is read.
  std::filesystem::resize_file(big, kMaxJsonBytes + 1);
  // A copy, so that pointing assetsDir at the temporary folder does not change the fixture's
  // options.
  SceneLoadOptions o = options;
  o.assetsDir = dir.path();
  std::string err;
  EXPECT_FALSE(loadSceneFile(engine, big, err, o));
  // 16777217 is 16 * 1024 * 1024 + 1, the smallest size that must be refused. The number is
  // spelled out, so a change of kMaxJsonBytes has to be repeated here.
  EXPECT_NE(err.find("big.json: file of 16777217 bytes is over the limit"), std::string::npos) << err;
}

}  // namespace
}  // namespace rh::test

namespace rh::test {
namespace {

// Checks the limit from both sides with one chain of files, by choosing where the scene enters it.
// Starting at p2 puts p9 at level 8, which is allowed; starting at p1 puts it at level 9.
TEST_F(SceneErrorsTest, PrefabsNestMoreThanEightDeepAreRefused) {
  // p1 holds p2, ..., p8 holds p9: nine levels below the scene when starting at p1.
  TempDir dir("prefab-depth");
  std::filesystem::create_directories(dir.path() / "prefabs");
  for (int i = 1; i <= 9; ++i) {
    // For i = 1 this gives a children list holding prefabs/p2.json, led by a comma because it
    // follows the name. p9 gets an empty string and ends the chain; a link back to an earlier file
    // would be a cycle, which is a different error.
    const std::string child =
        i < 9 ? R"(, "children": [{"prefab": "prefabs/p)" + std::to_string(i + 1) + R"(.json"}])" : "";
    writeBytes(dir.path() / ("prefabs/p" + std::to_string(i) + ".json"),
               R"({"objects": [{"name": "P)" + std::to_string(i) + "\"" + child + "}]}");
  }
  // The prefab paths in the files are relative to the assets folder, so assetsDir must be the
  // folder that contains "prefabs".
  SceneLoadOptions o = options;
  o.assetsDir = dir.path();
  struct Case {
    const char* name;
    const char* scene;
    // When false, the error must also name the depth limit, so that a missing file or a typing
    // slip in the generated JSON cannot pass for the expected refusal.
    bool loads;
  };
  const Case cases[] = {
      {"eight levels", R"({"objects": [{"prefab": "prefabs/p2.json"}]})", true},
      {"nine levels", R"({"objects": [{"prefab": "prefabs/p1.json"}]})", false},
      // p2's chain is read first at level 1; reused under p1 it reaches level 9.
      {"nine levels through a prefab read before",
       R"({"objects": [{"prefab": "prefabs/p2.json"}, {"prefab": "prefabs/p1.json"}]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    // Preparing is enough, as the depth is checked before any object is built. The result is
    // turned into a bool to compare it with the expected outcome.
    EXPECT_EQ(bool(prepareSceneJson(engine, c.scene, "x.json", err, o)), c.loads) << err;
    if (!c.loads) {
      EXPECT_NE(err.find("is nested more than 8 deep"), std::string::npos) << err;
    }
  }
}

}  // namespace
}  // namespace rh::test
