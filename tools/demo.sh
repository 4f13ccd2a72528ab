#!/bin/sh
# make demo: stages the installation under a fresh machine root, sets it up
# for two host installations, runs the host program with tools/demo.scr
# (the five coupling commands, the first chosen in the specification
# dialog, which is pictured with its data view), saves the drawing as DXF,
# audits it and
# renders it to PNG, then uninstalls.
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
# English texts, a bill-of-materials balloon on every part (model display 1)
# and no specification texts.
"$build/tools/qwoptions/qwoptions" "$machine" centerLine=1 multDraw=1 nextState=1 modelDisp=1 \
  polylineDraw=1 group=1 drawAngleOn=0 incrementOn=1 increment=15 coordinates=1 specification=1 \
  english=1 > /dev/null

# Setup stage (tools/demo_setup.sh): two host installations, then the setup
# program registers the command window for start-up with both of them.
"$here/tools/demo_setup.sh" install "$machine" "$out" "$build"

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
# The drawing add-on leaves out a block's constant attributes (the "BM" of
# the balloons): for the picture only, each is added as a text where the
# reference shows it. The DXF file keeps the drawing as it was written.
from ezdxf.enums import TextEntityAlignment
# The picture's texts: every text style draws with NanumGothic (fonts-nanum,
# Latin and Hangul letters), as the drawing's own fonts (SHX fonts such as
# txt) are not installed here. The DXF file keeps its styles.
for style in doc.styles:
    style.dxf.font = "NanumGothic.ttf"
    style.dxf.discard("bigfont")
for insert in msp.query("INSERT"):
    block = doc.blocks.get(insert.dxf.name)
    if block is None:
        continue
    m = insert.matrix44()
    for attdef in block.query("ATTDEF"):
        if not attdef.is_const or attdef.is_invisible:
            continue
        at = attdef.dxf.align_point if attdef.dxf.halign else attdef.dxf.insert
        text = msp.add_text(attdef.dxf.text, height=attdef.dxf.height * abs(insert.dxf.yscale),
                            rotation=insert.dxf.rotation, dxfattribs={"layer": insert.dxf.layer})
        text.set_placement(m.transform(at), align=TextEntityAlignment.MIDDLE_CENTER)
draw.qsave(msp, sys.argv[2], bg="#FFFFFF", dpi=150)
PY

# Uninstall stage: the launcher runs the setup program with /U, and the
# registry is as it was before the setup.
"$here/tools/demo_setup.sh" remove "$machine" "$out" "$build"

echo "demo: transcript $out/transcript.txt"
echo "demo: DXF        $dxf"
echo "demo: PNG        $png"
for pic in specification-dialog data-view; do
  if [ -f "$out/$pic.png" ]; then
    echo "demo: dialog     $out/$pic.png"
  else
    echo "demo: the dialog picture $pic.png was not written (see the transcript)" >&2
  fi
done
