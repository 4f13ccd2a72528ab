#!/usr/bin/python3
"""Reads a DXF file with ezdxf, audits it and compares its model space with
expectations given as JSON: {"types": {"LINE": n, ...}, "layers": [...]}.
Prints what differs and exits 1 on any difference or audit error."""
import json
import sys

import ezdxf


def main():
    path, expected = sys.argv[1], json.loads(sys.argv[2])
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    problems = []
    for error in auditor.errors:
        problems.append(f"audit error: {error.message}")
    counts = {}
    layers = set()
    for entity in doc.modelspace():
        counts[entity.dxftype()] = counts.get(entity.dxftype(), 0) + 1
        layers.add(entity.dxf.layer.upper())
    for kind, count in expected.get("types", {}).items():
        if counts.get(kind, 0) != count:
            problems.append(f"{kind}: {counts.get(kind, 0)} entities, expected {count}")
    for kind in counts:
        if kind not in expected.get("types", {}):
            problems.append(f"unexpected {kind} entities: {counts[kind]}")
    for layer in expected.get("layers", []):
        if layer.upper() not in layers:
            problems.append(f"no entity on layer {layer}")
        if layer.upper() not in {l.dxf.name.upper() for l in doc.layers}:
            problems.append(f"layer {layer} missing from the layer table")
    for text in doc.modelspace().query("TEXT"):
        if not text.has_xdata("PDVSPECDATA"):
            problems.append("a TEXT without PDVSPECDATA data")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
