#!/usr/bin/env python3
"""CTest checks of the route generator.

    check_routes.py up-to-date   regenerate every route into a temporary folder; fail on any byte
                                 that differs from the committed scene (run route_build.py to refresh)
    check_routes.py bad-input    broken routes give their error (file and path) and write nothing"""
import copy, json, os, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets")
BUILD = [sys.executable, os.path.join(HERE, "route_build.py")]


def up_to_date():
    routes = sorted(f for f in os.listdir(os.path.join(ASSETS, "routes")) if f.endswith(".json"))
    with tempfile.TemporaryDirectory() as out:
        began = time.monotonic()
        run = subprocess.run(BUILD + ["--out", out, "--quiet"], capture_output=True, text=True)
        took = time.monotonic() - began
        if run.returncode != 0:
            print(run.stderr, end="")
            return 1
        bad = 0
        for route in routes:
            made = os.path.join(out, route)
            committed = os.path.join(ASSETS, "scenes", route)
            if not os.path.exists(committed):
                print(f"scenes/{route}: missing; run tools/route-build/route_build.py")
                bad += 1
            elif open(made, "rb").read() != open(committed, "rb").read():
                print(f"scenes/{route}: differs from what routes/{route} makes; run tools/route-build/route_build.py")
                bad += 1
        # A figure to read, not a pass mark: wall time swings with the machine's load.
        print(f"{len(routes)} routes regenerated in {took:.2f} s")
        return 1 if bad else 0


def bad_input():
    base = json.load(open(os.path.join(ASSETS, "routes", "level_02.json")))
    cases = []

    def case(name, expect, edit):
        doc = copy.deepcopy(base)
        edit(doc)
        cases.append((name, expect, doc))

    case("unknown station", "$.stations[1].name: unknown station 'Ayers Rock'",
         lambda d: d["stations"][1].update(name="Ayers Rock"))
    case("junction without branch", "$.junctions[0]: junction without branch",
         lambda d: d["junctions"][0].pop("other"))
    case("overlapping zones", "$.limits[1]: overlapping zones",
         lambda d: d["limits"].append({"from": 250, "to": 320, "kmh": 72}))
    case("curve under the minimum radius", "$.track[1].curve.radius: 120 is under the train's minimum radius",
         lambda d: d["track"][1]["curve"].update(radius=120))
    case("junction on a curve", "$.junctions[0]: the branch from 250 to 550 must lie beside one level straight piece",
         lambda d: d["junctions"][0].update(at=250))
    case("river under a station", "$.rivers[0].at: a river under the station Alice Springs",
         lambda d: d.update(rivers=[{"at": 980, "width": 20}]))
    case("unknown set piece", "$.setPieces[0].kind: unknown set piece 'castle'",
         lambda d: d.update(setPieces=[{"kind": "castle", "at": 600}]))
    case("set piece without at", "$.setPieces[0]: missing 'at'",
         lambda d: d.update(setPieces=[{"kind": "windmill", "side": "left"}]))
    case("herd on a station", "$.animals[0].at: on the station Alice Springs",
         lambda d: d.update(animals=[{"at": 990, "side": "left"}]))
    case("jeep away from a crossing", "$.setPieces[0].at: a jeep belongs to a crossing: no crossing at 600",
         lambda d: d.update(setPieces=[{"kind": "jeep", "at": 600}]))
    level_then = lambda *pieces: lambda d: d.update(track=d["track"][:2] + list(pieces))
    case("station on a grade", "$.stations[1].at: a station on a grade",
         level_then({"straight": 600}, {"straight": 328.34, "grade": 2}))
    case("crossing on a grade", "$.crossings[0].at: a crossing on a grade",
         level_then({"straight": 540}, {"straight": 60, "grade": 2}, {"straight": 328.34}))
    case("grade too steep", "$.track[1].grade: at most 4 %",
         lambda d: d["track"][1].update(grade=5))
    case("unknown road", "$.crossings[0].road: a road is asphalt or dirt",
         lambda d: d["crossings"][0].update(road="gravel"))
    for name, expect, edit in (
            ("passing track on a branch's side", "the track and its turns (360 to 640) overlap the branch of the junction at 390",
             dict(passingTrains=[{"from": 400, "to": 600, "side": "right"}])),
            ("passing track on a platform", "the track and its turns (880 to 1140) overlap the platform of Alice Springs",
             dict(passingTrains=[{"from": 920, "to": 1100, "side": "right"}])),
            ("passing track over a crossing's road", "the track and its turns (760 to 1030) overlap the crossing's road at 850",
             dict(passingTrains=[{"from": 800, "to": 990}])),
            ("passing track round a set piece", "the track and its turns (410 to 740) overlap the set piece $.setPieces[0]",
             dict(setPieces=[{"kind": "windmill", "at": 600, "side": "left"}], passingTrains=[{"from": 450, "to": 700}])),
            ("short passing track", "a passing track from 400 to 500 is under 150 units long",
             dict(passingTrains=[{"from": 400, "to": 500}]))):
        case(name, "$.passingTrains[0]: " + expect, lambda d, edit=edit: d.update(edit))
    case("race on a career level", "$.rival: level 2 is not a rival level",
         lambda d: d.update(rival={"points": [300]}))
    rival_base = json.load(open(os.path.join(ASSETS, "routes", "level_16.json")))
    for name, expect, edit in (
            ("rival level without its race", "$: level 16 is a rival level: it needs 'rival'", lambda d: d.pop("rival")),
            ("checkpoint past the race's finish", "$.rival.points: a checkpoint at 1000 lies off the race (130 to 970)",
             lambda d: d["rival"].update(points=[350, 1000])),
            ("crossing over the rival's line", "$.crossings: a crossing would cross the rival's line without its road or bridge",
             lambda d: d.update(crossings=[{"at": 800}]))):
        doc = copy.deepcopy(rival_base)
        edit(doc)
        cases.append((name, expect, doc))
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "scenes")
        os.mkdir(out)
        # A scene from before must survive a failed run untouched.
        old = os.path.join(out, "level_02.json")
        open(old, "w").write("old scene\n")
        for name, expect, doc in cases:
            route = os.path.join(tmp, "level_02.json")
            json.dump(doc, open(route, "w"))
            run = subprocess.run(BUILD + ["--out", out, route], capture_output=True, text=True)
            problems = []
            if run.returncode == 0:
                problems.append("exit code 0")
            if f"{route}: {expect}" not in run.stderr:
                problems.append(f"error text {run.stderr.strip()!r}, wanted '{route}: {expect}'")
            if sorted(os.listdir(out)) != ["level_02.json"] or open(old).read() != "old scene\n":
                problems.append(f"the output folder changed: {sorted(os.listdir(out))}")
            if problems:
                print(f"{name}: " + "; ".join(problems))
                failed += 1
        # The unchanged route does write its scene there (the cases above failed for their error alone).
        json.dump(base, open(os.path.join(tmp, "level_02.json"), "w"))
        run = subprocess.run(BUILD + ["--out", out, "--quiet", os.path.join(tmp, "level_02.json")], capture_output=True, text=True)
        if run.returncode != 0 or open(old).read() == "old scene\n":
            print(f"the unchanged route did not write its scene: {run.stderr.strip()}")
            failed += 1
    print(f"{len(cases)} broken routes tried, {failed} problems")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit({"up-to-date": up_to_date, "bad-input": bad_input}[sys.argv[1]]())
