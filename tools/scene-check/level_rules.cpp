/*
 * Builds one level in a headless engine, then checks the loaded world against rules its data must
 * meet: stops, platforms, junctions, crossings, name boards, race triggers, curves and scenery.
 * Most rules turn objects into distances along the main spline plus a signed sideways offset, and
 * compare those numbers. Findings become text lines in a report, as problems or as warnings. The
 * rule object runs its checks in a fixed order, because earlier ones fill in the controller, the
 * main line and the final stop that later ones read. A batch entry point repeats this over a range
 * of the build list and joins the reports.
 */
#include "tools/scene-check/level_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include <unistd.h>

#include "app/platform_layers.h"
#include "backends/headless/headless_device.h"
#include "menu/briefings.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/core/world_internal.h"
#include "platform/data/assets.h"
#include "platform/data/build_list.h"
#include "platform/data/scene_loader.h"
#include "platform/path/junction_control.h"
#include "platform/path/spline.h"
#include "platform/settings/settings.h"
#include "platform/input/input.h"

namespace rh {

namespace {

namespace fs = std::filesystem;

// Tighter curves throw the coupled cars off the line (the generator refuses them too).
constexpr float kMinRadius = 300.0f;
// The sampled radius of a Catmull-Rom curve through points of a true arc
// wanders a little around it; a real kink is far below this.
constexpr float kRadiusTolerance = 0.97f;
// A junction trigger has to leave the driver this long before the switch point.
constexpr float kJunctionLeadSeconds = 1.5f;
// The scene keeps no zone figures (the boards are pictures), so the lead is
// measured at the fastest the train is let run outside a zone.
constexpr float kTopSpeed = 20.0f;  // units/s
constexpr float kOnLine = 3.0f;     // lateral units: a trigger this close is on the line
constexpr float kOverrunGap = 50.0f;  // the overrun starts at most this far past the stop trigger
// Counted on both sides of the line, as callers compare it with the absolute lateral offset.
constexpr float kSceneryReach = 80.0f;
constexpr float kSceneryPer100 = 15.0f;
constexpr float kMastSpacing = 50.0f;

// Formats findings as "label: object: rule: what", with "-" where no object can be named. It holds
// references to the label and the report, so both must outlive it.
struct Problems {
  const std::string& label;
  LevelCheckReport& out;
  void add(const std::string& object, const char* rule, const std::string& what) {
    out.problems.push_back(line(object, rule, what));
  }
  // Goes to a separate list from the problems, so a caller can treat the two differently; the
  // curve rule is the one that uses it.
  void warn(const std::string& object, const char* rule, const std::string& what) {
    out.warnings.push_back(line(object, rule, what));
  }
  std::string line(const std::string& object, const char* rule, const std::string& what) const {
    return label + ": " + (object.empty() ? "-" : object) + ": " + rule + ": " + what;
  }
};

// One decimal, so 12.34 reads "12.3". A limit and a value just beyond it can therefore print alike
// in a message, while the comparisons use the unrounded floats.
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Matches the reflected type name exactly and returns the first hit in component order, so rules
// can ask for types whose headers are not included here. The object keeps ownership of the result.
Component* componentOf(const GameObject& o, std::string_view type) {
  for (const auto& c : o.components())
    if (c->typeName() == type) return c.get();
  return nullptr;
}

// Reads a field through its reflected writer, in the form a scene would hold. An unknown field or
// a component without type info gives a null Json, so callers test the kind (array, number,
// boolean) before they convert.
Json fieldOf(const Component& c, std::string_view field) {
  const FieldInfo* f = c.typeInfo() ? c.typeInfo()->findField(field) : nullptr;
  return f ? f->write(c) : Json();
}

// Tells a field the type does not have from one that is present but unset, which the null result
// of fieldOf alone cannot do.
bool hasField(const Component& c, std::string_view field) {
  return c.typeInfo() && c.typeInfo()->findField(field) != nullptr;
}

// A reference field reads back as the target's path; empty when unset.
std::string refPath(const Json& j) { return j.is_string() ? j.get<std::string>() : std::string(); }

void forEach(const World& w, const std::function<void(GameObject&)>& fn) { w.forEachObject(fn); }

Vec3 rightOf(const Vec3& tangent) {
  const Vec3 r = glm::cross(kUp, tangent);
  const float l = glm::length(r);
  // A tangent that points straight up or down makes the cross product vanish; the fixed right
  // vector then avoids a division by nearly zero.
  return l > 1e-6f ? r / l : kRight;
}

// Where an object lies relative to the main line.
struct OnLine {
  float distance = 0;
  float lateral = 0;  // signed: + right of the direction of travel
};

// Projects the point on the nearest place of the line and measures the rest along the right vector
// there. Height is dropped, so a box 2 units above the track and 5 to its right has a lateral of
// 5.
OnLine onLine(const Spline& main, const Vec3& p) {
  OnLine r;
  r.distance = main.closestDistance(p);
  const SplineSample s = main.sampleAt(r.distance);
  const Vec3 d = p - s.position;
  r.lateral = glm::dot(Vec3(d.x, 0, d.z), rightOf(s.tangent));
  return r;
}

// A trigger box's stretch of the main line.
struct Stretch {
  float from = 0, to = 0, centre = 0, lateral = 0;
};

// Empty unless the object has a BoxCollider marked as a trigger, so callers also use it as the
// test for "is a trigger at all". The stretch comes from the two ends of the box along its local z
// axis, each projected on the line; the width across the track plays no part.
std::optional<Stretch> triggerStretch(const Spline& main, const GameObject& o) {
  const Component* box = componentOf(o, "BoxCollider");
  if (!box || !fieldOf(*box, "isTrigger").is_boolean() || !fieldOf(*box, "isTrigger").get<bool>()) return std::nullopt;
  // A size or centre that does not read back as three numbers leaves these defaults: a unit box on
  // the object's origin.
  Vec3 size{1, 1, 1}, centre{0, 0, 0};
  const Json js = fieldOf(*box, "size"), jc = fieldOf(*box, "center");
  if (js.is_array() && js.size() == 3) size = {js[0].get<float>(), js[1].get<float>(), js[2].get<float>()};
  if (jc.is_array() && jc.size() == 3) centre = {jc[0].get<float>(), jc[1].get<float>(), jc[2].get<float>()};
  const Transform& t = o.transform();
  // Rotated but not moved, so it is an offset from the centre to one end. A box 10 deep with a z
  // scale of 2 gives 10 units each way.
  const Vec3 half = t.rotation() * Vec3(0, 0, size.z * t.lossyScale().z * 0.5f);
  const Vec3 c = t.transformPoint(centre);
  const float a = main.closestDistance(c - half), b = main.closestDistance(c + half);
  const OnLine at = onLine(main, c);
  // A box turned against the direction of travel projects its ends in reverse order; sorting them
  // keeps from <= to, which the overrun and junction rules rely on.
  return Stretch{std::min(a, b), std::max(a, b), at.distance, at.lateral};
}

// An unset reference arrives as an empty path and gives null without a lookup.
GameObject* objectAt(const World& w, std::string_view path) { return path.empty() ? nullptr : w.findPath(path); }

// Board letters are children named by letter and position ("A0", "L1", "S6",
// "-12" for a hyphen); a missing position is a space.
std::string boardText(const GameObject& text) {
  // Ordered by position, so the order of the children does not matter; two letters at one position
  // leave the later child's.
  std::map<int, char> letters;
  for (const GameObject* g : text.children()) {
    const std::string& n = g->name();
    // The character must be widened from unsigned char, since isalpha and toupper are undefined
    // for negative values. A hyphen counts as a letter here, so "-12" is a hyphen at position 12
    // and not a negative number.
    if (n.size() < 2 || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '-')) continue;
    try {
      letters[std::stoi(n.substr(1))] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
    } catch (...) {
    }
  }
  // Children "A0", "B1" and "C3" give "AB C": before C is added the text has length 2 and is
  // padded to 3.
  std::string s;
  for (const auto& [i, ch] : letters) {
    while (static_cast<int>(s.size()) < i) s += ' ';
    s += ch;
  }
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One use per loaded world: construct it, then call run() once. It borrows the world, the station
// row and the problem sink, and the pointers it collects are valid while the world's objects live.
class LevelRules {
 public:
  LevelRules(World& w, const LevelStations* row, Problems& p) : w_(w), row_(row), p_(p) {}

  // The controller is looked up first so that its own faults are reported even when the main line
  // is missing. finalStop() must come before intermediateStop(), race() and scenery(), which read
  // the distance it stores.
  void run() {
    gameMaster();
    GameObject* mainObj = w_.findPath("Track/Main");
    main_ = mainObj ? mainObj->getComponent<Spline>() : nullptr;
    if (!main_ || !main_->valid()) {
      p_.add("Track/Main", "line", "no main line spline: the other rules need it");
      return;
    }
    // Nothing to add to the report here, as gameMaster() has already recorded why it found no
    // single controller; the rules below read gm_ unchecked.
    if (!gm_) return;
    finalStop();
    intermediateStop();
    junctions();
    traffic();
    boards();
    curves();
    scenery();
    if (row_ && row_->form == BriefingForm::Rival) race();
  }

 private:
  void gameMaster() {
    std::vector<GameObject*> found;
    forEach(w_, [&](GameObject& o) {
      if (componentOf(o, "GameMaster")) found.push_back(&o);
    });
    // With several controllers the second one is named, as the likely extra. gm_ stays null in
    // either case, which ends run() early.
    if (found.size() != 1) {
      p_.add(found.empty() ? "" : found[1]->path(), "game-master", std::to_string(found.size()) + " GameMaster components, one wanted");
      return;
    }
    gmObj_ = found[0];
    gm_ = componentOf(*gmObj_, "GameMaster");
  }

  // Needs gm_ to be set; run() makes sure of that before any rule calls this.
  Json gmField(const char* name) const { return fieldOf(*gm_, name); }

  // The stop trigger the controller names; with `mayHold` the named object
  // may instead be a group holding exactly one such trigger.
  std::optional<Stretch> stopTrigger(const char* field, const char* tag, const char* rule, bool mayHold) {
    const std::string path = refPath(gmField(field));
    GameObject* o = objectAt(w_, path);
    if (!o) {
      p_.add(gmObj_->path(), rule, std::string("GameMaster.") + field + " names no object");
      return std::nullopt;
    }
    // The long form may name a group that holds the trigger.
    if (!o->compareTag(tag) || !triggerStretch(*main_, *o)) {
      // Looks through the whole world for tagged triggers and climbs from each to its ancestors.
      // When groups are not allowed the count stays 0, so an unsuitable named object is reported
      // at once. Two triggers in one group are refused too, as the choice would be ambiguous.
      GameObject* inside = nullptr;
      int count = 0;
      forEach(w_, [&](GameObject& g) {
        if (!g.compareTag(tag) || !triggerStretch(*main_, g)) return;
        for (const GameObject* a = &g; a; a = a->parent())
          if (a == o && mayHold) {
            inside = &g;
            ++count;
          }
      });
      if (count != 1) {
        p_.add(path, rule, std::string("GameMaster.") + field + " is not a \"" + tag + "\" trigger");
        return std::nullopt;
      }
      o = inside;
    }
    auto s = triggerStretch(*main_, *o);
    if (std::fabs(s->lateral) > kOnLine) {
      p_.add(o->path(), rule, "the stop trigger lies " + num(s->lateral) + " units off the main line");
      return std::nullopt;
    }
    // Set only on success, and replaced by the next stop that is found. The platform and overrun
    // checks for a stop must therefore run before stopTrigger() is called again.
    stopObj_ = o;
    return s;
  }

  // With a field name, only the trigger that field refers to may satisfy the rule; with null, any
  // suitably placed "MissionFailed" trigger on the main line will do.
  void overrunAfter(const Stretch& stop, const char* field, const char* rule) {
    GameObject* named = nullptr;
    if (field) {
      named = objectAt(w_, refPath(gmField(field)));
      if (!named || !named->compareTag("MissionFailed") || !triggerStretch(*main_, *named)) {
        p_.add(gmObj_->path(), rule, std::string("GameMaster.") + field + " is not a \"MissionFailed\" trigger");
        return;
      }
    }
    bool ok = false;
    forEach(w_, [&](GameObject& g) {
      if (ok || !g.compareTag("MissionFailed") || (named && &g != named)) return;
      const auto s = triggerStretch(*main_, g);
      // For a stop trigger ending at 520, the overrun must begin between 519.5 and 570. The half
      // unit lets two boxes that meet edge to edge pass despite rounding.
      if (s && std::fabs(s->lateral) <= kOnLine && s->from >= stop.to - 0.5f && s->from - stop.to <= kOverrunGap) ok = true;
    });
    if (!ok)
      p_.add(stopObj_->path(), rule,
             "no \"MissionFailed\" overrun trigger within " + num(kOverrunGap) + " units past the stop trigger");
  }

  // Where the train reaches when its locomotive rests at `at`: the cars
  // follow at the train manager's spacings, each about one spacing long.
  std::pair<float, float> trainReach(float at) const {
    // Spacings of 10, 12 and 12 with the locomotive at 500 give 34 units of cars plus half a car
    // (6) behind, so the train spans 460 to 506. Without a train, or with no spacings, both ends
    // equal the resting point.
    float behind = 0, car = 0;
    if (GameObject* train = w_.findPath("Train"))
      for (const auto& c : train->components())
        if (hasField(*c, "CarSpacings")) {
          const Json sp = fieldOf(*c, "CarSpacings");
          for (const Json& v : sp) behind += v.get<float>();
          if (!sp.empty()) car = sp.back().get<float>();
        }
    return {at - behind - car * 0.5f, at + car * 0.5f};
  }

  // The platform beside a stop: the nearest "Platform" box of the stop's station.
  std::optional<std::pair<float, float>> platformAt(const GameObject& stop) const {
    // The stop's direct parent stands for the station, and its whole subtree is searched. A stop
    // at the root of the scene has no parent and so gets no platform.
    const GameObject* station = stop.parent();
    std::optional<std::pair<float, float>> best;
    std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
      if (g.name() == "Platform" && componentOf(g, "MeshRenderer")) {
        const Transform& t = g.transform();
        // The platform's extent is its world scale along local z, with no collider size involved,
        // which suits a mesh that is one unit deep.
        const Vec3 half = t.rotation() * Vec3(0, 0, t.lossyScale().z * 0.5f);
        const float a = main_->closestDistance(t.position() - half), b = main_->closestDistance(t.position() + half);
        best = std::make_pair(std::min(a, b), std::max(a, b));
      }
      for (const GameObject* c : g.children()) walk(*c);
    };
    if (station) walk(*station);
    return best;
  }

  // Works on stopObj_, so it must follow the stopTrigger() call that produced this stretch.
  void wholeTrainAtPlatform(const Stretch& stop, const char* rule) {
    const auto platform = platformAt(*stopObj_);
    if (!platform) {
      p_.add(stopObj_->path(), rule, "no platform beside the stop trigger");
      return;
    }
    // The locomotive is taken to rest at the middle of the trigger. A platform from 450 to 510
    // holds a train reaching from 460 to 506; half a unit of slack is allowed at each end.
    const auto [rear, front] = trainReach(stop.centre);
    if (rear < platform->first - 0.5f || front > platform->second + 0.5f)
      p_.add(stopObj_->path(), rule,
             "a train resting at " + num(stop.centre) + " reaches " + num(rear) + " to " + num(front) +
                 ", past its platform " + num(platform->first) + " to " + num(platform->second));
  }

  void finalStop() {
    const auto stop = stopTrigger("StationDistinationPoint", "StopPoint", "final-stop", false);
    if (!stop) return;
    // Left empty when the stop was not usable. Later rules then skip their comparison with it, and
    // the mast rule measures to the end of the line.
    finalStop_ = stop->centre;
    wholeTrainAtPlatform(*stop, "final-stop");
    overrunAfter(*stop, nullptr, "final-stop");
  }

  // Applies to levels whose station row has the long form; a level without a row is passed over.
  void intermediateStop() {
    if (!row_ || row_->form != BriefingForm::Long) return;
    std::vector<GameObject*> multi;
    forEach(w_, [&](GameObject& g) {
      if (g.compareTag("StopPointMulti") && triggerStretch(*main_, g)) multi.push_back(&g);
    });
    if (multi.size() != 1) {
      p_.add(multi.empty() ? gmObj_->path() : multi[1]->path(), "intermediate-stop",
             std::to_string(multi.size()) + " \"StopPointMulti\" triggers, one wanted");
      return;
    }
    const auto stop = stopTrigger("StationDistinationPointMulti", "StopPointMulti", "intermediate-stop", true);
    if (!stop) return;
    // The controller's reference may resolve through a group, so the trigger actually reached is
    // compared with the one the whole level was found to hold.
    if (stopObj_ != multi[0]) {
      p_.add(stopObj_->path(), "intermediate-stop", "GameMaster.StationDistinationPointMulti is not the level's stop trigger");
      return;
    }
    if (finalStop_ && stop->centre >= *finalStop_)
      p_.add(stopObj_->path(), "intermediate-stop", "the intermediate stop lies past the final one");
    wholeTrainAtPlatform(*stop, "intermediate-stop");
    overrunAfter(*stop, "MissionFailedColliderMulti", "intermediate-stop");
  }

  // Pairs the controller's junction list with the junction triggers by index, after the triggers
  // are sorted by distance. A wrong count is reported but the common part is still checked.
  void junctions() {
    struct Trigger {
      GameObject* obj;
      Stretch at;
      float side;  // -1 left, +1 right
    };
    std::vector<Trigger> triggers;
    forEach(w_, [&](GameObject& g) {
      const bool left = g.compareTag("TrackChangeLeft"), right = g.compareTag("TrackChangeRight");
      if (!left && !right) return;
      if (auto s = triggerStretch(*main_, g)) triggers.push_back({&g, *s, left ? -1.0f : 1.0f});
    });
    std::sort(triggers.begin(), triggers.end(), [](const Trigger& a, const Trigger& b) { return a.at.centre < b.at.centre; });

    const Json list = gmField("TrackChangeObject");
    // A field that is absent or not an array counts as an empty list, so the mismatch below
    // reports it and the loops do not run.
    const size_t n = list.is_array() ? list.size() : 0;
    if (n != triggers.size())
      p_.add(gmObj_->path(), "junctions",
             "GameMaster.TrackChangeObject lists " + std::to_string(n) + " junctions for " +
                 std::to_string(triggers.size()) + " junction triggers");

    // Standing trains and buffers on the main line tell which way each junction takes.
    std::vector<float> blocked;
    if (GameObject* obstacles = w_.findPath("Obstacles"))
      for (const GameObject* o : obstacles->children()) {
        const OnLine at = onLine(*main_, o->transform().position());
        if (std::fabs(at.lateral) <= kOnLine) blocked.push_back(at.distance);
      }

    // The controller steps through the list as the train meets the triggers,
    // so the switch points must come in the order of the line.
    for (size_t i = 1; i < n; ++i) {
      const GameObject* a = objectAt(w_, refPath(list[i - 1]));
      const GameObject* b = objectAt(w_, refPath(list[i]));
      const JunctionControl* ja = a ? a->getComponent<JunctionControl>() : nullptr;
      const JunctionControl* jb = b ? b->getComponent<JunctionControl>() : nullptr;
      // Entries that are not junctions are passed over here, since the pairing loop reports them.
      // The first pair out of order ends the whole rule, because matching by index would then
      // blame the wrong triggers.
      if (ja && jb && jb->Distance <= ja->Distance) {
        p_.add(gmObj_->path(), "junctions",
               "GameMaster.TrackChangeObject lists " + b->path() + " after " + a->path() +
                   ", which the route meets later: the list is out of route order");
        return;
      }
    }

    for (size_t i = 0; i < std::min(n, triggers.size()); ++i) {
      const Trigger& t = triggers[i];
      const std::string jpath = refPath(list[i]);
      GameObject* jo = objectAt(w_, jpath);
      JunctionControl* j = jo ? jo->getComponent<JunctionControl>() : nullptr;
      const std::string where = "GameMaster.TrackChangeObject[" + std::to_string(i) + "]";
      const Spline* branch = j ? j->Branch.get() : nullptr;
      if (!j || !branch) {
        p_.add(gmObj_->path(), "junctions", where + " is not a junction with a branch");
        continue;
      }
      if (!branch->valid()) {
        p_.add(jpath, "junctions", "the branch has no curve");
        continue;
      }
      // The branch's side is where its middle lies from the main line.
      const OnLine mid = onLine(*main_, branch->positionAt(branch->length() * 0.5f));
      // Matches the sign convention of Trigger::side: a negative lateral is left of the direction
      // of travel.
      const float side = mid.lateral < 0 ? -1.0f : 1.0f;
      const float sw = j->Distance;
      // Checked before the lead time, which would otherwise come out zero or negative; the
      // remaining tests for this junction are skipped.
      if (t.at.centre >= sw) {
        p_.add(t.obj->path(), "junctions",
               "the trigger lies at " + num(t.at.centre) + ", past the switch point " + num(sw) + " of " + jpath);
        continue;
      }
      if (side != t.side)
        p_.add(t.obj->path(), "junctions",
               std::string("tagged ") + (t.side < 0 ? "\"TrackChangeLeft\"" : "\"TrackChangeRight\"") + " for " + jpath +
                   ", whose branch lies on the " + (side < 0 ? "left" : "right"));
      // At 20 units/s the 1.5 s minimum means 30 units: a trigger centred at 100 with its switch
      // at 125 leaves 1.25 s and is reported.
      const float lead = (sw - t.at.centre) / kTopSpeed;
      if (lead < kJunctionLeadSeconds)
        p_.add(t.obj->path(), "junctions",
               "the switch point of " + jpath + " comes " + num(lead) + " s after its trigger at " + num(kTopSpeed * 9) +
                   " km/h (" + num(kJunctionLeadSeconds) + " s at least)");
      // Compared with the near edge of the next trigger, not its centre, as the train touches that
      // box from its edge on. The last trigger has no successor to test.
      if (i + 1 < triggers.size() && sw >= triggers[i + 1].at.from)
        p_.add(t.obj->path(), "junctions",
               "the switch point of " + jpath + " at " + num(sw) + " lies past the next junction trigger " +
                   triggers[i + 1].obj->path());
      // A rejoin distance at or before the switch means the branch does not rejoin; the main
      // stretch then runs to the end of the line.
      const float rejoin = j->rejoinDistance > sw ? j->rejoinDistance : main_->length();
      // A branch that never rejoins is a siding the route cannot take; one
      // that rejoins is taken when a standing train blocks the main line beside it.
      const bool takes = j->rejoinDistance > sw &&
                         std::any_of(blocked.begin(), blocked.end(), [&](float d) { return d > sw && d < rejoin; });
      for (const Trigger& other : triggers) {
        // With a switch at 100, a rejoin at 300 and a standing train at 200, the route takes the
        // branch, so a trigger on the main line at 250 is reported. Without the standing train the
        // route stays on the main line, and a trigger lying along the branch is reported instead.
        const bool onMainStretch = other.at.centre > sw && other.at.centre < rejoin && std::fabs(other.at.lateral) <= kOnLine;
        const bool onBranch = std::fabs(other.at.lateral) > kOnLine &&
                              glm::length(branch->positionAt(branch->closestDistance(other.obj->transform().position())) -
                                          other.obj->transform().position()) <= kOnLine + 2.0f;
        if ((takes && onMainStretch) || (!takes && onBranch))
          p_.add(other.obj->path(), "junctions", "a junction trigger on the way " + jpath + " does not take");
      }
    }
  }

  void traffic() {
    // A reference to another scene's object does not load at all; what is
    // left to catch is an entry that names nothing.
    for (const char* field : {"AICarScriptArray", "DeerRunArray", "JeepPushScript"}) {
      // A controller without the field is passed over, so only lists that exist are checked for
      // empty entries.
      if (!hasField(*gm_, field)) continue;
      const Json list = gmField(field);
      if (!list.is_array()) continue;
      for (size_t i = 0; i < list.size(); ++i)
        if (refPath(list[i]).empty())
          p_.add(gmObj_->path(), "traffic", std::string("GameMaster.") + field + "[" + std::to_string(i) + "] names no object of the level");
    }
    std::vector<float> crossings;
    // rfind with position 0 is a prefix test, so numbered or suffixed names match as well. Only
    // root objects count as crossings.
    for (const GameObject* r : w_.roots())
      if (r->name().rfind("Crossing", 0) == 0) crossings.push_back(onLine(*main_, r->transform().position()).distance);
    std::sort(crossings.begin(), crossings.end());
    std::vector<std::pair<float, GameObject*>> triggers;
    forEach(w_, [&](GameObject& g) {
      // The road cars share the tag; the train's trigger is the one outside the crossing.
      if (!g.compareTag("trafficCar")) return;
      // Climbing to the root tells what a tagged object belongs to however deep it is nested.
      const GameObject* top = &g;
      while (top->parent()) top = top->parent();
      if (top->name().rfind("Crossing", 0) == 0) return;
      if (auto s = triggerStretch(*main_, g); s && std::fabs(s->lateral) <= kOnLine) triggers.push_back({s->centre, &g});
    });
    std::sort(triggers.begin(), triggers.end());
    for (size_t i = 0; i < triggers.size(); ++i) {
      // Trigger i belongs to crossing i; it must lie between the crossing before and its own.
      const bool ok = i < crossings.size() && triggers[i].first < crossings[i] && (i == 0 || triggers[i].first > crossings[i - 1]);
      if (!ok) p_.add(triggers[i].second->path(), "traffic", "this \"trafficCar\" trigger does not precede its own crossing");
    }
  }

  // Needs the station row for the names. The boards are read once into a count per text, then each
  // wanted name is looked up.
  void boards() {
    if (!row_) return;
    std::vector<std::string> wanted = {row_->from, row_->to};
    if (row_->form == BriefingForm::Long) wanted.push_back(row_->also);
    if (row_->form == BriefingForm::Rival) wanted.push_back(row_->goal);
    std::map<std::string, int> seen;
    if (GameObject* stations = w_.findPath("Stations")) {
      std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
        for (const GameObject* c : g.children()) {
          if (c->name() == "Text" && c->parent()->name().rfind("NameBoard", 0) == 0) ++seen[boardText(*c)];
          walk(*c);
        }
      };
      walk(*stations);
    }
    for (const std::string& s : wanted) {
      // An unset name in the row asks for no boards.
      if (s.empty()) continue;
      // boardText() returns upper case, so the wanted name is raised as well. Indexing the map
      // gives 0 for a text no board shows.
      const int count = seen[upper(s)];
      if (count < 2)
        p_.add("Stations", "boards", std::to_string(count) + " name board(s) read \"" + upper(s) + "\", two wanted");
    }
  }

  // A rival level: the controller, the throttle and the rank label name one
  // rival, and both lines carry the race's triggers (the player's on the main
  // line, the rival's off it), so neither train can finish without the other's.
  void race() {
    const std::string rival = refPath(gmField("RaceTrainColScript"));
    const GameObject* r = objectAt(w_, rival);
    if (!r) {
      p_.add(gmObj_->path(), "race", "GameMaster.RaceTrainColScript names no rival train");
      return;
    }
    for (const char* type : {"RaceTrainCol", "AiRaceTrain", "AiTrainCollision"})
      if (!componentOf(*r, type)) p_.add(rival, "race", std::string("the rival carries no ") + type);
    const GameObject* train = objectAt(w_, "Train");
    const Component* move = train ? componentOf(*train, "TrainMove") : nullptr;
    // References are compared by path: the throttle must resolve to the very path the controller
    // named.
    if (!move || refPath(fieldOf(*move, "AiRaceTrainScript")) != rival)
      p_.add("Train", "race", "TrainMove.AiRaceTrainScript is not the rival " + rival);
    bool ranked = false;
    forEach(w_, [&](GameObject& g) {
      if (const Component* c = componentOf(g, "RaceRankShow"))
        ranked = ranked || (refPath(fieldOf(*c, "Rankshowtext")) == "Canvas/PanelRaceBtnsPanel/RankShow" &&
                            refPath(fieldOf(*c, "RaceTrainColScript")) == rival);
    });
    if (!ranked) p_.add("", "race", "no RaceRankShow writes Canvas/PanelRaceBtnsPanel/RankShow from the rival");

    std::map<std::string, std::vector<float>> mine, theirs;  // tag → distances along the main line
    forEach(w_, [&](GameObject& g) {
      for (const char* tag : {"points", "Racewin", "RaceTrainStop", "TrackBusy"})
        if (g.compareTag(tag))
          if (auto st = triggerStretch(*main_, g)) (std::fabs(st->lateral) <= kOnLine ? mine : theirs)[tag].push_back(st->centre);
    });
    // Indexing creates an empty list for a tag that was not met, so the sizes are valid in every
    // case. These lists also hold distances of the rival's triggers projected on the main line,
    // which makes the two tracks comparable.
    if (mine["points"].empty() || mine["points"].size() != theirs["points"].size())
      p_.add("", "race", std::to_string(mine["points"].size()) + " \"points\" on the main line, " +
                             std::to_string(theirs["points"].size()) + " on the rival's: as many wanted, at least one");
    if (mine["Racewin"].size() != 1 || theirs["Racewin"].size() != 1)
      p_.add("", "race", "one \"Racewin\" on each line wanted");
    else if (finalStop_ && mine["Racewin"][0] >= *finalStop_)
      p_.add("", "race", "the player's \"Racewin\" lies past the final stop");
    // The size tests come first and short-circuit, so the two elements are read only when both
    // exist.
    if (theirs["RaceTrainStop"].size() != 1 || theirs["Racewin"].size() != 1 ||
        theirs["RaceTrainStop"][0] <= theirs["Racewin"][0])
      p_.add("", "race", "one \"RaceTrainStop\" past the rival's \"Racewin\" wanted");
    if (theirs["TrackBusy"].empty()) p_.add("", "race", "no \"TrackBusy\" trigger sets the rival off");
  }

  void curves() {
    const float len = main_->length();
    constexpr float h = 10.0f;
    // Starts at infinity, so a line that is straight throughout, or shorter than one 20-unit
    // window, gives no warning.
    float worst = std::numeric_limits<float>::infinity(), at = 0;
    for (float s = h; s + h <= len; s += 5.0f) {
      const Vec3 a = main_->positionAt(s - h), b = main_->positionAt(s), c = main_->positionAt(s + h);
      // Only the ground plane is measured, so a change of gradient does not count as a curve.
      const Vec2 p(a.x, a.z), q(b.x, b.z), r(c.x, c.z);
      const float cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
      if (std::fabs(cross) < 1e-6f) continue;
      // The radius of the circle through three points is the product of the sides over four times
      // the area, and cross is twice the area. For a 3-4-5 triangle cross is 12, so the radius is
      // 60 / 24 = 2.5. Points in a straight line have no such circle and were skipped above.
      const float radius = glm::length(q - p) * glm::length(r - q) * glm::length(r - p) / (2.0f * std::fabs(cross));
      if (radius < worst) worst = radius, at = s;
    }
    // The tolerance puts the real threshold at 291 units, while the message quotes the nominal
    // 300.
    if (worst < kMinRadius * kRadiusTolerance)
      p_.warn("Track/Main", "curves",
             "the line curves at radius " + num(worst) + " near " + num(at) + ", under the train's minimum " + num(kMinRadius));
  }

  void scenery() {
    GameObject* env = w_.findPath("Environment");
    const float len = main_->length();
    size_t near = 0;
    std::vector<float> masts;
    if (env)
      for (const GameObject* group : env->children()) {
        const std::string& n = group->name();
        const bool mastGroup = n == "Masts" || n == "Signals";
        // These groups hold no countable scenery; masts and signals are let through, as they feed
        // the spacing check instead of the density.
        if (!mastGroup && (n == "Settings" || n == "Sun" || n == "Ground" || n == "Hills")) continue;
        for (const GameObject* o : group->children()) {
          const OnLine at = onLine(*main_, o->transform().position());
          if (mastGroup) {
            // The wider limit than kOnLine is needed because masts stand beside the track, not on
            // it.
            if (std::fabs(at.lateral) <= 20.0f) masts.push_back(at.distance);
          } else if (std::fabs(at.lateral) <= kSceneryReach && at.distance > 0 && at.distance < len) {
            ++near;
          }
        }
      }
    const float per100 = len > 0 ? near * 100.0f / len : 0;
    if (per100 < kSceneryPer100)
      p_.add("Environment", "scenery",
             num(per100) + " scenery objects per 100 units of line within " + num(kSceneryReach) + " units, " +
                 num(kSceneryPer100) + " wanted");
    // Masts are wanted where the train runs: from where it starts to the final stop.
    float from = 0, to = finalStop_.value_or(len);
    if (GameObject* train = w_.findPath("Train"))
      if (Component* follow = componentOf(*train, "SplineController"); follow && fieldOf(*follow, "Distance").is_number())
        from = fieldOf(*follow, "Distance").get<float>();
    // Gaps are taken between neighbours, so the distances must be in order.
    std::sort(masts.begin(), masts.end());
    // The start counts as the first mast and the stop as the last. From 0 to 200 with masts at 40
    // and 110 the gaps are 40, 70 and 90, so 90 units from 110 is reported.
    float last = from, worstGap = 0, worstAt = from;
    for (float d : masts) {
      if (d <= from || d >= to) continue;
      if (d - last > worstGap) worstGap = d - last, worstAt = last;
      last = d;
    }
    if (to - last > worstGap) worstGap = to - last, worstAt = last;
    if (worstGap > kMastSpacing)
      p_.add("Environment/Masts", "scenery",
             "no mast or signal for " + num(worstGap) + " units from " + num(worstAt) + " (every " + num(kMastSpacing) +
                 " units wanted)");
  }

  World& w_;
  // May be null: the rules that depend on station names or the briefing form are then left out.
  const LevelStations* row_;
  Problems& p_;
  GameObject* gmObj_ = nullptr;
  Component* gm_ = nullptr;
  Spline* main_ = nullptr;
  GameObject* stopObj_ = nullptr;
  std::optional<float> finalStop_;
};

}  // namespace

// The report comes back even when the level fails to load, with that failure as its one problem.
// The label is what each line begins with.
LevelCheckReport checkCareerLevel(const fs::path& file, const fs::path& assetsDir, const LevelStations* row,
                                  const std::string& label) {
  LevelCheckReport out;
  Problems problems{label, out};
  // Building a level runs its behaviours' onCreate/onEnable, which read the
  // store and the device: they get a throw-away data folder of their own.
  static int serial = 0;
  // The process id keeps parallel runs apart and the counter keeps successive levels of one run
  // apart, so no level reads settings another one stored.
  const fs::path data = fs::temp_directory_path() /
                        ("rh-level-check-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  {
    // Declaration order matters in this block: the log, settings and input outlive the engine that
    // points to them, and the layers go before the engine. The block closes before the data folder
    // is deleted.
    Log log;
    Settings settings(data.string(), log);
    Input input(log);
    AssetCatalog assets;
    assets.scan(assetsDir, log);
    Engine engine;
    HeadlessDeviceConfig deviceConfig;
    deviceConfig.dataFolder = data;
    deviceConfig.clock = &engine.clock();
    HeadlessDevice device(deviceConfig);
    engine.setSettings(&settings);
    engine.setInput(&input);
    engine.setDevice(&device);
    engine.setService<AssetCatalog>(&assets);
    // Physics, audio, UI and the path package's placement along splines.
    PlatformLayers layers(engine, assetsDir);
    SceneLoadOptions options;
    options.assetsDir = assetsDir;
    std::string err;
    if (loadSceneFile(engine, file, err, options)) LevelRules(engine.world(), row, problems).run();
    else problems.add("", "load", "the level does not build, so its rules were not checked: " + err);
    // Objects go while the store and the device they may touch still exist.
    WorldInternal(engine.world()).destroyAll();
  }
  // The error_code form does not throw on a file system error, so a folder that cannot be removed
  // does not cost the caller its report.
  std::error_code ec;
  fs::remove_all(data, ec);
  return out;
}

LevelCheckReport checkCareerLevels(const fs::path& assetsDir) {
  LevelCheckReport out;
  std::vector<SceneEntry> build;
  std::string err;
  if (!loadBuildList(assetsDir / "build.json", build, err)) return out;
  for (const SceneEntry& e : build) {
    // Both bounds are inclusive; entries outside them, such as other scenes in the list, are
    // passed over.
    if (e.index < kFirstCareerBuildIndex || e.index > kLastRivalBuildIndex) continue;
    // The station table is asked with the build index less one, so build index 5 looks up 4. The
    // scene's file name serves as the label, which keeps the joined lines distinguishable.
    LevelCheckReport one = checkCareerLevel(assetsDir / e.file, assetsDir, findLevelStations(e.index - 1), e.file);
    out.problems.insert(out.problems.end(), one.problems.begin(), one.problems.end());
    out.warnings.insert(out.warnings.end(), one.warnings.begin(), one.warnings.end());
  }
  return out;
}

}  // namespace rh
