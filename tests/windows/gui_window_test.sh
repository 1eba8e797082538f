#!/usr/bin/env bash
# aisfw-gui.exe under Wine on a virtual X display (without a display Wine
# creates no window), driven by gui_window_test.exe: three aisfw-sim
# devices mapped as COM5 and COM7 (healthy) and COM6 (hangs up after five
# blocks), the window started with the sample firmware, the driver's tests,
# then the window's exit code.
#
# The window runs in a Wine prefix of its own (WINE_DIR): Wine's desktop
# process keeps the display it was started on, and every run here has a new
# one, so the prefix's server is stopped before and after.
#
# usage: gui_window_test.sh WINE_DIR WINDOWS_BIN HOST_BIN SOURCE_DIR WORK_DIR
set -uo pipefail

mkdir -p "$1" "$5"
wine_dir=$(realpath "$1") windows_bin=$(realpath "$2") host_bin=$(realpath "$3")
source_dir=$(realpath "$4") work=$(realpath "$5")

if [ -z "${DISPLAY:-}" ]; then
  # Once more on a virtual display of its own.
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

run_wine="$source_dir/scripts/wine-run.sh"
eval "$("$run_wine" "$wine_dir" --env)"
for program in "$host_bin/aisfw-sim" "$windows_bin/aisfw-gui.exe" "$windows_bin/gui_window_test.exe"; do
  [ -x "$program" ] || { echo "missing $program: build it first (make build windows)" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
"$run_wine" "$wine_dir" --stop
"$run_wine" "$wine_dir" --start

# The modem lines a pseudo-terminal lacks (pty_modem_lines.c).
preload="$work/pty_modem_lines.so"
cc -shared -fPIC -O2 -o "$preload" "$source_dir/tests/windows/pty_modem_lines.c" -ldl ||
  { echo "cannot build the modem-line library" >&2; exit 1; }

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  "$run_wine" "$wine_dir" --stop
}
trap cleanup EXIT

# start_sim COMn OPTIONS...: a simulator whose serial end is COMn, its parts
# in $work/COMn.
start_sim() {
  local port=$1
  shift
  mkdir -p "$work/$port"
  "$host_bin/aisfw-sim" --out "$work/$port" --link "$WINEPREFIX/dosdevices/${port,,}" --quiet \
    --countdown-ms 40 --programming-ms 40 "$@" >"$work/$port/sim.out" 2>"$work/$port/sim.log" &
  pids+=($!)
  for _ in $(seq 100); do grep -q '^port: ' "$work/$port/sim.out" 2>/dev/null && return 0; sleep 0.1; done
  echo "aisfw-sim on $port did not start" >&2
  exit 1
}
start_sim COM5
start_sim COM6 --fault hangup:5
start_sim COM7

LD_PRELOAD="$preload" "$run_wine" "$wine_dir" "$windows_bin/aisfw-gui.exe" \
  --bin "$(windows_path "$windows_bin/Bin")" </dev/null >"$work/gui.out" 2>&1 &
gui=$!
pids+=($gui)

"$run_wine" "$wine_dir" "$windows_bin/gui_window_test.exe" "$(windows_path "$windows_bin/Bin")" \
  "$(windows_path "$work/COM5")" "$(windows_path "$work/COM7")" </dev/null 2>&1 |
  tr -d '\r' | grep -v '^wine: \|fixme:\|err:' 
status=${PIPESTATUS[0]}

# The window ends when the last test closes it.
for _ in $(seq 300); do kill -0 $gui 2>/dev/null || break; sleep 0.1; done
if kill -0 $gui 2>/dev/null; then
  echo "FAIL: the window is still running after its exit" >&2
  status=1
else
  wait $gui
  code=$?
  [ $code -eq 0 ] || { echo "FAIL: the window exited with $code" >&2; status=1; }
fi
exit $status
