#!/bin/sh
# make run: the host program on the staged installation, interactively, as
# the installation leaves it (the setup program has registered the command
# window for start-up) with the drawing plug-in loaded. The machine root
# build/run/machine keeps its option file and registry from run to run (the
# staged files are refreshed); the drawing is saved as build/run/drawing.dxf
# when the host ends (Ctrl+D) or on SAVE, and the drawing of the run before
# is kept under a name of its own.
#
#   tools/run.sh [BUILD] [cadhost arguments]...
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=build
case ${1:-} in -*|"") ;; *) build=$1; shift ;; esac
case $build in /*) ;; *) build=$here/$build ;; esac

stage=$build/stage
cadhost=$build/platform/cadhost/cadhost
hostinstall=$build/tools/hostinstall/hostinstall
folder='drive_c/Pardovane/2010'
if [ ! -x "$cadhost" ] || [ ! -x "$hostinstall" ] || [ ! -f "$stage/$folder/QixWyn.arx" ]; then
  echo "run: build first (make run builds what it needs)" >&2
  exit 1
fi

out=$build/run
machine=$out/machine
dxf=$out/drawing.dxf
mkdir -p "$out"

# One session at a time on the machine root: the lock is held by the host
# program (it inherits the descriptor) until it ends. A second run refuses
# before it touches anything.
exec 9>>"$out/session.lock"
if ! flock -n 9; then
  pid=$(cat "$out/session.pid" 2>/dev/null || echo "?")
  echo "run: another session (host program pid $pid) is using $machine; end it first." >&2
  echo "run: nothing was changed: its drawing and files are as they were." >&2
  exit 1
fi
echo $$ > "$out/session.pid"  # the host program's pid once exec'd below

# The staged files, each copied only when it changed, to a new file renamed
# over the old one: a module is never rewritten in place.
mkdir -p "$machine"
(cd "$stage" && find . -type d) | while IFS= read -r d; do mkdir -p "$machine/$d"; done
(cd "$stage" && find . ! -type d) | while IFS= read -r f; do
  if ! cmp -s "$stage/$f" "$machine/$f"; then
    cp -P -p "$stage/$f" "$machine/$f.staging-$$"
    mv -f "$machine/$f.staging-$$" "$machine/$f"
  fi
done

# As the installation leaves the machine: a host installation, and the
# setup program's start-up registration of the command window. Every run
# asks the registry as the host program reads it; when the registration is
# gone (uninstalled, a damaged registry file), the setup program runs again
# as on the first run, and a host installation is made first when there is
# none.
cmdwindow=PDVDRU2010.x64.ARX
registered=0
"$hostinstall" --machine "$machine" --startup "$cmdwindow" 2> "$out/startup.txt" || registered=$?
case $registered in
0) ;;
1|3)
  if [ -f "$out/setup.txt" ]; then
    cat "$out/startup.txt" >&2
    echo "run: the setup program runs again, as on the first run"
  fi
  if [ "$registered" = 3 ]; then
    "$hostinstall" --machine "$machine" --product ACAD-8001:409 --location 'C:\Program Files\AutoCAD 2010' \
      --profile '<<Unnamed Profile>>' --current
  fi
  printf '!dialog click 1\n' | "$machine/$folder/DRUSETUP.x64.EXE" --machine "$machine" > "$out/setup.txt" 2>&1 || {
    cat "$out/setup.txt" >&2
    echo "run: the setup program failed" >&2
    exit 1
  }
  echo "run: the setup program registered the command window for start-up ($out/setup.txt)"
  ;;
*)
  cat "$out/startup.txt" >&2
  echo "run: cannot read the registry of $machine" >&2
  exit 1
  ;;
esac

echo "run: machine root $machine; the drawing goes to $dxf"
if [ -f "$dxf" ]; then
  base=$out/drawing-$(date -r "$dxf" +%Y%m%d-%H%M%S)
  kept=$base.dxf
  n=1
  while [ -e "$kept" ]; do kept=$base-$n.dxf; n=$((n + 1)); done
  mv "$dxf" "$kept"
  echo "run: the previous drawing is kept as $kept"
fi
echo "run: type (QIXWYN_QIXWYNH) to place a helical coupling, QIXWYN for the command window;"
echo "run: Esc or Ctrl+C cancels a prompt, SAVE saves the drawing, Ctrl+D ends the host"
cd "$out"
exec "$cadhost" --machine "$machine" --load 'C:\Pardovane\2010\QixWyn.arx' --save "$dxf" "$@"
