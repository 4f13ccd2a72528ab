#!/bin/sh
# make demo: stages the installation under a fresh machine root, runs the
# host program with tools/demo.scr (the five coupling commands), saves the
# drawing as DXF, audits it and renders it to PNG.
#
#   tools/demo.sh [BUILD]      BUILD: the build folder (default: build)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$here/$build ;; esac

python=/usr/bin/python3
[ -x "$python" ] || python=python3

stage=$build/stage
cadhost=$build/platform/cadhost/cadhost
if [ ! -x "$cadhost" ] || [ ! -f "$stage/drive_c/Pardovane/2010/QixWyn.arx" ]; then
  echo "demo: build first (cmake --build $build): the host program or the staged plug-in is missing" >&2
  exit 1
fi

out=$build/demo
machine=$out/machine
rm -rf "$out"
mkdir -p "$machine"
cp -R "$stage/." "$machine/"

# The demo's drawing options: centre lines, Mult Draw with Next State, groups,
# English texts, no texts or balloons on the parts.
"$python" - "$machine/drive_c/Pardovane/2010/PDVOPTION.DAT" <<'PY'
import struct, sys
header = b"PDV DRAW Option Data File V1.0 \x1a\x00"
# centerLine multDraw nextState modelDisp polylineDraw group drawAngleOn
# drawAngle incrementOn increment coordinates specification english
body = struct.pack("<7idid3i", 1, 1, 1, 0, 1, 1, 0, 0.0, 1, 0.2617993877991494, 1, 1, 1)
data = header + body
assert len(data) == 93
open(sys.argv[1], "wb").write(data)
PY

dxf=$out/couplings.dxf
png=$out/couplings.png
echo "demo: running the host program with tools/demo.scr"
(cd "$out" && "$cadhost" --machine "$machine" --load 'C:\Pardovane\2010\QixWyn.arx' \
  --script "$here/tools/demo.scr" --save "$dxf") > "$out/transcript.txt" 2>&1 || {
  cat "$out/transcript.txt"
  echo "demo: the host program failed" >&2
  exit 1
}

"$python" - "$dxf" "$png" <<'PY'
import sys
import ezdxf
import matplotlib
matplotlib.use("Agg")
from ezdxf.addons.drawing import matplotlib as draw

doc = ezdxf.readfile(sys.argv[1])
audit = doc.audit()
if audit.has_errors:
    for e in audit.errors:
        print("audit:", e.message)
    sys.exit("demo: the drawing does not audit clean")
msp = doc.modelspace()
groups = list(doc.groups)
print("demo: %d entities, %d anonymous groups:" % (len(msp), len(groups)))
for name, group in groups:
    layers = sorted({e.dxf.layer for e in group})
    print("  %-5s %-40s %3d entities on %s" % (name, group.dxf.description, len(group), ", ".join(layers)))
draw.qsave(msp, sys.argv[2], bg="#FFFFFF", dpi=150)
PY

echo "demo: transcript $out/transcript.txt"
echo "demo: DXF        $dxf"
echo "demo: PNG        $png"
