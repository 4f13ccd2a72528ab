#!/bin/sh
# The setup stages of make demo.
#
#   tools/demo_setup.sh install MACHINE OUT BUILD
#       gives the machine root two host installations of the 2010 release
#       (as a host's installer leaves them), keeps the registry as it is then
#       in OUT/registry-before.txt, and runs the staged setup program with
#       tools/setup_install.scr: it registers the command window for start-up
#       with both installations and adds its folder to their support paths.
#   tools/demo_setup.sh remove MACHINE OUT BUILD
#       runs the staged uninstall launcher, which starts the setup program
#       with /U (answered by tools/setup_remove.scr on its standard input),
#       and checks that the registry holds what it held before the setup ran
#       (the command window's own layout key aside).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
stage=$1 machine=$2 out=$3 build=$4
folder=$machine/drive_c/Pardovane/2010

case $stage in
install)
  hostinstall=$build/tools/hostinstall/hostinstall
  "$hostinstall" --machine "$machine" --product ACAD-8001:409 --location 'C:\Program Files\AutoCAD 2010' \
    --profile '<<Unnamed Profile>>' --current
  "$hostinstall" --machine "$machine" --product ACAD-8001:412 --location 'C:\Program Files\AutoCAD 2010 Korean' \
    --profile Korean
  cp "$machine/registry.txt" "$out/registry-before.txt"
  echo "demo: setup: DRUSETUP.x64.EXE with tools/setup_install.scr"
  "$folder/DRUSETUP.x64.EXE" --machine "$machine" --script "$here/tools/setup_install.scr" \
    --snapshots "$out/setup" > "$out/setup.txt" 2>&1 || {
    cat "$out/setup.txt"
    echo "demo: the setup program failed" >&2
    exit 1
  }
  grep -F '[message box]' "$out/setup.txt" | sed 's/^/demo:   /'
  grep -F 'Applications\DRU_QIX]' "$machine/registry.txt" | sed 's/^/demo:   registered /'
  ;;
remove)
  echo "demo: uninstall: DRUUninstall.x64.exe (starts DRUSETUP.x64.EXE /U) with tools/setup_remove.scr"
  # The pipe ends when the setup program the launcher started has ended too.
  (QIXWYN_MACHINE=$machine "$folder/DRUUninstall.x64.exe" < "$here/tools/setup_remove.scr"
   echo "launcher exit $?") 2>&1 | cat > "$out/uninstall.txt"
  grep -qx 'launcher exit 0' "$out/uninstall.txt" || {
    cat "$out/uninstall.txt"
    echo "demo: the uninstall launcher failed" >&2
    exit 1
  }
  grep -F '[message box]' "$out/uninstall.txt" | sed 's/^/demo:   /'
  awk '/^\[/ { skip = index(toupper($0), "[HKEY_CURRENT_USER\\SOFTWARE\\OSTRELIND") == 1 } !skip' \
    "$machine/registry.txt" > "$out/registry-after.txt"
  if cmp -s "$out/registry-before.txt" "$out/registry-after.txt"; then
    echo "demo:   the registry holds what it held before the setup ran"
  else
    diff "$out/registry-before.txt" "$out/registry-after.txt" || true
    echo "demo: the registry differs from before the setup" >&2
    exit 1
  fi
  ;;
*)
  echo "usage: tools/demo_setup.sh install|remove MACHINE OUT BUILD" >&2
  exit 2
  ;;
esac
