#!/usr/bin/env bash
# make screenshots-windows: aisfw-gui.exe's pages as it draws them, under
# Wine on a virtual X display in a Wine desktop of its own (which draws the
# window's frame and caption), driven by gui_screenshots.exe against
# aisfw-sim on COM5. The PNG files go to OUTPUT_DIR. SCALE is the screen's
# scale in percent (100, the default, is 96 DPI; 150 is 144 DPI, 200 is
# 192), set as Wine's LogPixels; the desktop grows with it.
#
# usage: gui_screenshots.sh WINE_DIR WINDOWS_BIN HOST_BIN SOURCE_DIR OUTPUT_DIR [SCALE]
set -uo pipefail

mkdir -p "$1" "$5"
wine_dir=$(realpath "$1") windows_bin=$(realpath "$2") host_bin=$(realpath "$3")
source_dir=$(realpath "$4") output=$(realpath "$5") scale=${6:-100}
dpi=$((96 * scale / 100))
desktop="$((640 * scale / 100))x$((540 * scale / 100))"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 $((640 * scale / 100 + 64))x$((540 * scale / 100 + 64))x24" \
    "$0" "$@"
fi

run_wine="$source_dir/scripts/wine-run.sh"
eval "$("$run_wine" "$wine_dir" --env)"
work=$wine_dir/screenshots
rm -rf "$work"
mkdir -p "$work"
"$run_wine" "$wine_dir" --stop
"$run_wine" "$wine_dir" --start
# Every window of the prefix in one Wine desktop of 640 x 540 at 100 %,
# at the DPI of the scale.
"$run_wine" "$wine_dir" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
  </dev/null >/dev/null 2>&1
"$run_wine" "$wine_dir" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f \
  </dev/null >/dev/null 2>&1
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
  "$run_wine" "$wine_dir" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
done
# The prefix's server starts again, and reads them.
"$run_wine" "$wine_dir" --stop
"$run_wine" "$wine_dir" --start

preload="$work/pty_modem_lines.so"
cc -shared -fPIC -O2 -o "$preload" "$source_dir/tests/windows/pty_modem_lines.c" -ldl || exit 1
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

"$host_bin/aisfw-sim" --out "$work" --link "$WINEPREFIX/dosdevices/com5" --quiet \
  --countdown-ms 40 --programming-ms 40 >"$work/sim.out" 2>"$work/sim.log" &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; "$run_wine" "$wine_dir" --stop' EXIT
for _ in $(seq 100); do grep -q '^port: ' "$work/sim.out" 2>/dev/null && break; sleep 0.1; done

# The firmware where a technician would keep it, not in the build's folders.
rm -rf "$WINEPREFIX/drive_c/Firmware"
mkdir -p "$WINEPREFIX/drive_c/Firmware"
cp -r "$windows_bin/Bin" "$WINEPREFIX/drive_c/Firmware/"
LD_PRELOAD="$preload" "$run_wine" "$wine_dir" "$windows_bin/aisfw-gui.exe" \
  --bin 'C:\Firmware\Bin' </dev/null >"$work/gui.out" 2>&1 &
gui=$!
"$run_wine" "$wine_dir" "$windows_bin/gui_screenshots.exe" "$(windows_path "$output")" \
  </dev/null 2>&1 | tr -d '\r' | grep -v '^wine: \|fixme:\|err:'
status=${PIPESTATUS[0]}
wait $gui
exit $status
