#!/usr/bin/env bash
# make package-windows: the zip holds aisfw.exe, aisfw-gui.exe, the sample
# firmware and the text on its use, and the programs run from the unpacked
# folder alone
# under Wine (no DLL of the compiler's beside it: it is linked statically).
#
# usage: package_test.sh BUILD WINE_DIR SOURCE_DIR OBJDUMP
set -uo pipefail
build=$(realpath "$1") wine_dir=$2 source_dir=$(realpath "$3") objdump=$4
fail() { echo "package-windows: $*" >&2; exit 1; }

cmake --build "$build" --target package-windows >"$build/package-windows.log" 2>&1 ||
  { tail -20 "$build/package-windows.log" >&2; fail "the target failed"; }
zip=$(find "$build" -maxdepth 1 -name 'aisfw-*-win64.zip' | head -1)
[ -n "$zip" ] || fail "no aisfw-<version>-win64.zip in $build"
name=$(basename "$zip" .zip)

work=$build/package-test
rm -rf "$work" && mkdir -p "$work"
(cd "$work" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
folder=$work/$name
expected="$name/Bin/App_700.SBIN $name/Bin/App_701.SBIN $name/Bin/App_702.SBIN $name/Bin/App_703.SBIN \
$name/Bin/App_704.SBIN $name/Bin/Firmware.csv $name/README.txt $name/aisfw-gui.exe $name/aisfw.exe"
listed=$(cd "$work" && find "$name" -type f | sort | tr '\n' ' ')
[ "$listed" = "$expected " ] || fail "the zip holds: $listed"

# Only the system's own DLLs: the C++ library, libgcc and winpthread are in
# the program.
imports=$("$objdump" -p "$folder/aisfw.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
for dll in $imports; do
  case $dll in
    kernel32.dll | advapi32.dll | msvcrt.dll | setupapi.dll | shell32.dll | user32.dll) ;;
    *) fail "aisfw.exe needs $dll, which Windows does not have" ;;
  esac
done
# The window needs the system's drawing, controls and dialogs besides.
gui_imports=$("$objdump" -p "$folder/aisfw-gui.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
for dll in $gui_imports; do
  case $dll in
    kernel32.dll | advapi32.dll | msvcrt.dll | setupapi.dll | shell32.dll | user32.dll | gdi32.dll | \
      gdiplus.dll | comctl32.dll | comdlg32.dll | ole32.dll) ;;
    *) fail "aisfw-gui.exe needs $dll, which Windows does not have" ;;
  esac
done
grep -q $'\r$' "$folder/README.txt" || fail "README.txt has no Windows line ends"
grep -q "aisfw.exe upgrade --port COM3" "$folder/README.txt" || fail "README.txt does not say how to upgrade"

# From the unpacked folder: the images beside the program, the catalogue in
# the current folder.
run="$source_dir/scripts/wine-run.sh"
"$run" "$wine_dir" --start
# Output goes to files, never to a pipe: a service Wine starts for the
# program inherits its output and would keep a pipe's reader waiting until
# the server ends, a minute after its last program.
wine_out() {
  local name=$1
  shift
  (cd "$folder" && "$run" "$wine_dir" "$@" </dev/null >"$work/$name.out" 2>&1)
  local code=$?
  out=$(tr -d '\r' <"$work/$name.out")
  return $code
}
wine_out version "$folder/aisfw.exe" --version
[[ "$out" == "aisfw "[0-9]* ]] || fail "aisfw.exe --version said: $out"
wine_out validate "$folder/aisfw.exe" validate Bin/App_700.SBIN Bin/App_704.SBIN ||
  fail "the packed images do not validate: $out"
wine_out gui-version "$folder/aisfw-gui.exe" --version
[[ "$out" == *"aisfw-gui "[0-9]* ]] || fail "aisfw-gui.exe --version said: $out"
echo "package-windows: $(basename "$zip") holds aisfw.exe (needs $(echo $imports | tr ' ' ',')),"\
" aisfw-gui.exe (needs $(echo $gui_imports | tr ' ' ',')), Bin/, README.txt"
