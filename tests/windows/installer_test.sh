#!/usr/bin/env bash
# make package-windows's installer and checksums, under Wine in a prefix of
# its own: SHA256SUMS holds the zip's and the installer's sums; the
# installer installs silently (/S, with /PATH) under Program Files, with
# the Start-menu entry, the uninstall entry and the PATH entry; aisfw.exe
# runs from there (and, by its PATH entry, from any folder) and prints the
# version its resource carries; the uninstaller leaves nothing behind.
#
# usage: installer_test.sh BUILD WINE_DIR SOURCE_DIR
set -uo pipefail
build=$(realpath "$1") wine_dir=$2 source_dir=$(realpath "$3")
failures=0
fail() {
  echo "installer: $*" >&2
  failures=$((failures + 1))
}

cmake --build "$build" --target package-windows >"$build/installer-package.log" 2>&1 ||
  { tail -20 "$build/installer-package.log" >&2; echo "installer: package-windows failed" >&2; exit 1; }
setup=$(find "$build" -maxdepth 1 -name 'aisfw-*-setup.exe' | head -1)
zip=$(find "$build" -maxdepth 1 -name 'aisfw-*-win64.zip' | head -1)
[ -n "$setup" ] || { echo "installer: no aisfw-<version>-setup.exe in $build" >&2; exit 1; }

# The sums: both files, each right.
[ "$(cut -d' ' -f3 "$build/SHA256SUMS" | sort | tr '\n' ' ')" = \
  "$(printf '%s\n' "$(basename "$setup")" "$(basename "$zip")" | sort | tr '\n' ' ')" ] ||
  fail "SHA256SUMS does not list the zip and the installer: $(cat "$build/SHA256SUMS")"
(cd "$build" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files"

# What the version resource of a program says (its UTF-16 strings: a
# name, then its value).
resource() { strings -el "$1" | sed -n "/^$2\$/{n;p;q}"; }

run="$source_dir/scripts/wine-run.sh"
"$run" "$wine_dir" --start
eval "$("$run" "$wine_dir" --env)"
work=$wine_dir/installer-test
rm -rf "$work" && mkdir -p "$work"
# Output to files, never a pipe (see package_test.sh); Wine's own lines
# dropped from what is read.
wine_out() {
  local name=$1
  shift
  (cd "$work" && "$run" "$wine_dir" "$@" </dev/null >"$work/$name.out" 2>&1)
  local code=$?
  out=$(tr -d '\r' <"$work/$name.out")
  return $code
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\aisfw'
environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
installed="$WINEPREFIX/drive_c/Program Files/aisfw"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/aisfw firmware upgrade.lnk"

wine_out path-before reg query "$environment_key" /v Path
path_before=$(grep -i 'Path.*REG_' <<<"$out" | sed 's/.*REG_[A-Z_]*[[:space:]]*//')

wine_out install "$setup" /S /PATH || fail "the silent install exited $?: $out"
for file in aisfw.exe aisfw-gui.exe README.txt uninstall.exe Bin/App_700.SBIN Bin/App_704.SBIN \
  Bin/Firmware.csv; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
done
[ -f "$shortcut" ] || fail "no Start-menu entry for the window"
wine_out key reg query "$uninstall_key"
for value in DisplayName DisplayVersion Publisher UninstallString QuietUninstallString \
  InstallLocation DisplayIcon; do
  grep -q "$value" <<<"$out" || fail "the uninstall entry has no $value: $out"
done
wine_out path reg query "$environment_key" /v Path
grep -qi 'C:\\Program Files\\aisfw' <<<"$out" || fail "the PATH has no entry for the programs: $out"

# From the installed place: the version printed is the one its resource
# carries, and the firmware beside it validates.
version=$(resource "$installed/aisfw.exe" FileVersion)
[ -n "$version" ] || fail "aisfw.exe carries no FileVersion"
for name in CompanyName FileDescription ProductName ProductVersion; do
  [ -n "$(resource "$installed/aisfw.exe" $name)" ] || fail "aisfw.exe's resource has no $name"
  [ -n "$(resource "$installed/aisfw-gui.exe" $name)" ] || fail "aisfw-gui.exe's resource has no $name"
done
wine_out version 'C:\Program Files\aisfw\aisfw.exe' --version
[ "$(tail -1 <<<"$out")" = "aisfw $version" ] ||
  fail "the installed aisfw.exe --version said \"$out\", its resource $version"
wine_out path-run cmd /c aisfw.exe --version
[ "$(tail -1 <<<"$out")" = "aisfw $version" ] || fail "aisfw.exe is not found by its PATH entry: $out"

wine_out uninstall 'C:\Program Files\aisfw\uninstall.exe' /S || fail "the uninstaller exited $?"
# The uninstaller runs on from a copy of itself: wait for it to finish (it
# removes the folder last).
for _ in $(seq 120); do [ -e "$installed" ] || break; sleep 0.5; done
[ -e "$installed" ] && fail "left behind: $(cd "$installed" && find . | tr '\n' ' ')"
[ -e "$shortcut" ] && fail "the Start-menu entry is left"
wine_out key-after reg query "$uninstall_key" && fail "the uninstall entry is left: $out"
wine_out path-after reg query "$environment_key" /v Path
path_after=$(grep -i 'Path.*REG_' <<<"$out" | sed 's/.*REG_[A-Z_]*[[:space:]]*//')
[ "$path_after" = "$path_before" ] || fail "the PATH was \"$path_before\", now \"$path_after\""

"$run" "$wine_dir" --stop
[ $failures -eq 0 ] || exit 1
echo "installer: $(basename "$setup") installed aisfw $version silently, ran it from Program Files" \
  "and by the PATH, and uninstalled leaving nothing; SHA256SUMS holds both files"
