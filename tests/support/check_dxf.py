#!/usr/bin/python3
"""Reads a DXF file with ezdxf, audits it and compares it with expectations.

Usage: check_dxf.py FILE.dxf [EXPECT.json | -]

The expectations (JSON, all keys optional):
  {
    "encoding": "cp949",                  # the document's text encoding
    "entities": [                         # model space, in order
      {"type": "LINE", "layer": "0",
       "dxf": {"start": [0, 0, 0], "radius": 5, "text": "abc"},
       "points": [[x, y], ...],           # LWPOLYLINE vertices (x, y[, bulge]),
                                          # SPLINE control (else fit) points,
                                          # LEADER vertices, HATCH first path
                                          # (x, y[, bulge]) in entity coordinates
       "wcs": {"center": [x, y, z]},      # a point attribute in world coordinates
       "wcs_points": [[x, y, z], ...],    # LWPOLYLINE / HATCH first path vertices
                                          # in world coordinates
       "attribs": {"TAG": "text"},        # INSERT attributes by tag
       "xdata": {"APP": [[1070, 1], [1000, "text"]]}}
    ],
    "exact_count": true,                  # model space holds no other entities
    "count": 12,                          # model space holds this many entities
    "layers": {"NAME": {"color": 7, "linetype": "Continuous"}},
    "blocks": {"NAME": ["CIRCLE", "ATTDEF"]},   # entity types of a block
    "groups": [{"description": "...", "members": [0, 2]}]  # indexes into entities
  }
Numbers compare within 1e-9. Prints a JSON report; exit status 0 when the
file loads, audits without errors and without repairs, and matches.
"""
import json
import math
import sys

import ezdxf

TOL = 1e-9


def close(a, b):
    if isinstance(b, (list, tuple)):
        a = list(a)
        return len(a) >= len(b) and all(close(x, y) for x, y in zip(a, b))
    if isinstance(b, (int, float)) and not isinstance(b, bool):
        try:
            return math.isfinite(float(a)) and abs(float(a) - b) <= TOL * max(1.0, abs(b))
        except (TypeError, ValueError):
            return False
    return a == b


def points_of(e):
    kind = e.dxftype()
    if kind == "LWPOLYLINE":
        return [tuple(p) for p in e.get_points("xyb")]
    if kind == "SPLINE":
        pts = list(e.control_points) or list(e.fit_points)
        return [tuple(p) for p in pts]
    if kind == "LEADER":
        return [tuple(p) for p in e.vertices]
    if kind == "HATCH" and len(e.paths):
        return [tuple(p) for p in e.paths[0].vertices]
    return []


def world_points_of(e):
    kind = e.dxftype()
    ocs = e.ocs()
    if kind == "LWPOLYLINE":
        z = e.dxf.elevation
        return [tuple(ocs.to_wcs((x, y, z))) for x, y in e.get_points("xy")]
    if kind == "HATCH" and len(e.paths):
        z = e.dxf.elevation.z
        return [tuple(ocs.to_wcs((v[0], v[1], z))) for v in e.paths[0].vertices]
    return []


def audit_problems(doc):
    """What ezdxf's audit finds wrong with a document: its errors, and its
    fixes, each an error the reader had to repair (or an entity it threw
    away), so the file was not right as written. Reader scripts of the
    end-to-end tests import this to audit as the checker does."""
    auditor = doc.audit()
    return ["audit: %s" % e.message for e in auditor.errors] + \
        ["audit fix: %s" % f.message for f in auditor.fixes]


def check(path, expect):
    errors = []
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # a file ezdxf cannot read at all
        return {"ok": False, "errors": ["load: %s" % exc]}
    problems = audit_problems(doc)
    errors.extend(problems)
    fixes = [p[len("audit fix: "):] for p in problems if p.startswith("audit fix: ")]
    if "encoding" in expect and doc.encoding.lower() != expect["encoding"].lower():
        errors.append("encoding %s, expected %s" % (doc.encoding, expect["encoding"]))
    msp = list(doc.modelspace())
    want = expect.get("entities", [])
    if expect.get("exact_count") and len(msp) != len(want):
        errors.append("model space holds %d entities, expected %d" % (len(msp), len(want)))
    if "count" in expect and len(msp) != expect["count"]:
        errors.append("model space holds %d entities, expected %d" % (len(msp), expect["count"]))
    for i, w in enumerate(want):
        if i >= len(msp):
            errors.append("entity %d missing" % i)
            continue
        e = msp[i]
        where = "entity %d (%s)" % (i, e.dxftype())
        if "type" in w and e.dxftype() != w["type"]:
            errors.append("%s: type, expected %s" % (where, w["type"]))
            continue
        if "layer" in w and e.dxf.layer != w["layer"]:
            errors.append("%s: layer %r, expected %r" % (where, e.dxf.layer, w["layer"]))
        for key, value in w.get("dxf", {}).items():
            have = e.dxf.get(key)
            if not close(have, value):
                errors.append("%s: %s = %r, expected %r" % (where, key, have, value))
        if "points" in w:
            pts = points_of(e)
            if len(pts) != len(w["points"]) or not all(close(a, b) for a, b in zip(pts, w["points"])):
                errors.append("%s: points %r, expected %r" % (where, pts, w["points"]))
        for key, value in w.get("wcs", {}).items():
            have = tuple(e.ocs().to_wcs(e.dxf.get(key))) if e.dxf.get(key) is not None else None
            if have is None or not close(have, value):
                errors.append("%s: %s in world coordinates %r, expected %r" % (where, key, have, value))
        if "wcs_points" in w:
            pts = world_points_of(e)
            if len(pts) != len(w["wcs_points"]) or not all(close(a, b) for a, b in zip(pts, w["wcs_points"])):
                errors.append("%s: world points %r, expected %r" % (where, pts, w["wcs_points"]))
        if "attribs" in w:
            have = {a.dxf.tag: a.dxf.text for a in e.attribs}
            if have != w["attribs"]:
                errors.append("%s: attributes %r, expected %r" % (where, have, w["attribs"]))
        for app, tags in w.get("xdata", {}).items():
            try:
                have = [[t.code, t.value] for t in e.get_xdata(app)]
            except Exception:
                have = None
            if have is None or len(have) != len(tags) or not all(
                    a[0] == b[0] and close(a[1], b[1]) for a, b in zip(have, tags)):
                errors.append("%s: xdata %s = %r, expected %r" % (where, app, have, tags))
    for name, props in expect.get("layers", {}).items():
        if name not in doc.layers:
            errors.append("layer %s missing" % name)
            continue
        layer = doc.layers.get(name)
        for key, value in props.items():
            if not close(layer.dxf.get(key), value):
                errors.append("layer %s: %s = %r, expected %r" % (name, key, layer.dxf.get(key), value))
    for name, types in expect.get("blocks", {}).items():
        block = doc.blocks.get(name)
        if block is None:
            errors.append("block %s missing" % name)
            continue
        have = [x.dxftype() for x in block]
        if have != types:
            errors.append("block %s holds %r, expected %r" % (name, have, types))
    if "groups" in expect:
        groups = list(doc.groups)
        if len(groups) != len(expect["groups"]):
            errors.append("%d groups, expected %d" % (len(groups), len(expect["groups"])))
        for (name, g), w in zip(groups, expect["groups"]):
            if "description" in w and g.dxf.description != w["description"]:
                errors.append("group %s: description %r, expected %r" % (name, g.dxf.description, w["description"]))
            if "members" in w:
                # The reader does not keep the members' order: compare as sets.
                handles = sorted(x.dxf.handle for x in g)
                expected = sorted(msp[k].dxf.handle for k in w["members"] if k < len(msp))
                if handles != expected:
                    errors.append("group %s: members %r, expected %r" % (name, handles, expected))
    return {"ok": not errors, "errors": errors, "fixes": fixes, "entities": len(msp)}


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    expect = {}
    if len(sys.argv) > 2:
        src = sys.stdin.read() if sys.argv[2] == "-" else open(sys.argv[2], encoding="utf-8").read()
        expect = json.loads(src)
    report = check(sys.argv[1], expect)
    print(json.dumps(report, ensure_ascii=False))
    return 0 if report["ok"] else 1


if __name__ == "__main__":
    sys.exit(main())
