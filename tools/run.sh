#!/bin/sh
# make run: the host program on the staged installation, interactively, with
# the drawing plug-in loaded. The machine root build/run/machine keeps its
# option file and registry from run to run (the staged files are refreshed);
# the drawing is saved as build/run/drawing.dxf when the host ends (Ctrl+D).
#
#   tools/run.sh [BUILD] [cadhost arguments]...
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=build
case ${1:-} in -*|"") ;; *) build=$1; shift ;; esac
case $build in /*) ;; *) build=$here/$build ;; esac

stage=$build/stage
cadhost=$build/platform/cadhost/cadhost
if [ ! -x "$cadhost" ] || [ ! -f "$stage/drive_c/Pardovane/2010/QixWyn.arx" ]; then
  echo "run: build first (make run builds what it needs)" >&2
  exit 1
fi

out=$build/run
machine=$out/machine
mkdir -p "$machine"
cp -R "$stage/." "$machine/"
echo "run: machine root $machine; the drawing goes to $out/drawing.dxf"
echo "run: type (QIXWYN_QIXWYNH) to place a helical coupling; Ctrl+D ends the host"
cd "$out"
exec "$cadhost" --machine "$machine" --load 'C:\Pardovane\2010\QixWyn.arx' --save "$out/drawing.dxf" "$@"
