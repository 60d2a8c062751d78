#!/usr/bin/env python3
"""Writes prefabs/passing_train.json: the train that runs round a level's passing track.

It wears the passenger train's look (python3 tools/content/passenger_train.py writes that
prefab; run this after it): the locomotive's outside with one body and cab style, its bogies and
couplers, and three of its cars. Only meshes are copied: no collider, rigid body, sound, camera,
light, animator, tag or train control, so nothing in a level reacts to it or hears it. A
SplineController and a TrainManager move it; the route generator sets its line, start and speed.

    python3 tools/content/passing_train.py [ASSETS]"""
import json, os, sys

A = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
STYLE = 2          # body and cab style: one the player's default train does not wear
CARS = 3
ROOT = "PassingTrain"
# Detail nobody makes out on the other track: each object costs load time in every level.
DROPPED = ("Headlight", "Springs", "Hook", "Doorways")


def meshes_only(o):
    """A copy of the object keeping only its transform, children and mesh renderers."""
    c = {"name": o["name"]}
    if "transform" in o:
        c["transform"] = o["transform"]
    if o.get("active", True) is False:
        c["active"] = False
    comps = [x for x in o.get("components", []) if x["type"] == "MeshRenderer"]
    if comps:
        c["components"] = comps
    kids = [meshes_only(k) for k in o.get("children", []) if k["name"] not in DROPPED]
    kids = [k for k in kids if "components" in k or "children" in k]
    if kids:
        c["children"] = kids
    return c


def main():
    with open(os.path.join(A, "prefabs", "passenger_train.json")) as f:
        src = json.load(f)["objects"][0]
    by_name = {o["name"]: o for o in src["children"]}
    outside = meshes_only(by_name["Outside"])
    for group, style in (("Bodies", f"Body{STYLE}"), ("Cabs", f"Cab{STYLE}")):
        g = next(k for k in outside["children"] if k["name"] == group)
        g["children"] = [dict(k, active=True) if k["name"] == style else None for k in g["children"]]
        g["children"] = [{key: v for key, v in k.items() if key != "active"} for k in g["children"] if k]
    cars = [meshes_only(by_name[f"Buggy{k}"]) for k in range(1, CARS + 1)]
    manager = next(c for c in src["components"] if c["type"] == "TrainManager")["fields"]
    root = {"name": ROOT, "components": [
        {"type": "SplineController", "fields": {"Speed": 0}},
        {"type": "TrainManager", "fields": {"Locomotive": ROOT, "Cars": [f"{ROOT}/{c['name']}" for c in cars],
                                             "CarSpacings": manager["CarSpacings"][:CARS]}}],
        "children": [outside] + cars}
    path = os.path.join(A, "prefabs", "passing_train.json")
    with open(path, "w") as f:
        f.write(json.dumps({"objects": [root]}, indent=1, sort_keys=True) + "\n")


if __name__ == "__main__":
    main()
