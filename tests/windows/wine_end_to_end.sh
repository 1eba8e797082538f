#!/usr/bin/env bash
# aisfw.exe under Wine against aisfw-sim, the Linux virtual transponder, on
# pseudo-terminals mapped as COM ports (the simulator's --link puts the link
# in the prefix's dosdevices). What only Wine on this machine can show:
#   upgrades    at the same time, against three simulators:
#               aisfw.exe upgrade --port COM5 --yes --bin <a folder whose name
#               is not ASCII>: exit 0, both parts byte-identical;
#               aisfw.exe upgrade --port \\.\COM6 --yes --json, the firmware
#               beside the program: exit 0, both parts byte-identical, and the
#               same events with the same fields as aisfw upgrade --json on
#               Linux against the third
#   hangup      the far end goes away while the tool waits: exit 5 and
#               "Serial port disconnected!"; beside it, --timeout ends a run
#               on a silent device: exit 124
#   ctrl-c      SIGINT (Wine's Ctrl-C) in mid-transfer: exit 130, the port
#               closed and where the device was left
#   ports       the Ports class seeded in the registry: aisfw.exe ports lists
#               COM5 with its USB facts and a built-in COM6; info --port auto
#               finds the device on COM5; doctor --port COM5 passes
#   commands    the other commands as on Linux: decode against the golden
#               files (and standard input read as bytes), targets, validate
#               and pack beside aisfw's own output, info and monitor against
#               a simulator on COM5, history of the upgrades, a port that is
#               not there refused before anything is sent
# Not here: a second program holding the port (under Wine a second exclusive
# CreateFile succeeds) and real USB adapters; a Windows machine shows those.
#
# usage: wine_end_to_end.sh WINE_DIR WINDOWS_BIN HOST_BIN SOURCE_DIR WORK_DIR [CASE...]
set -uo pipefail

mkdir -p "$5"
wine_dir=$(realpath "$1") windows_bin=$(realpath "$2") host_bin=$(realpath "$3")
source_dir=$(realpath "$4") work=$(realpath "$5")
shift 5
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(upgrades hangup ctrl-c ports commands)

run_wine="$source_dir/scripts/wine-run.sh"
eval "$("$run_wine" "$wine_dir" --env)"
failures=0
sims=()

fail() {
  echo "FAIL [$case]: $*" >&2
  failures=$((failures + 1))
}

for program in "$host_bin/aisfw-sim" "$host_bin/aisfw" "$windows_bin/aisfw.exe"; do
  [ -x "$program" ] || { echo "missing $program: build it first (make build windows)" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
"$run_wine" "$wine_dir" --start

# The modem lines a pseudo-terminal lacks (tests/windows/pty_modem_lines.c).
preload="$work/pty_modem_lines.so"
cc -shared -fPIC -O2 -o "$preload" "$source_dir/tests/windows/pty_modem_lines.c" -ldl ||
  { echo "cannot build the modem-line library" >&2; exit 1; }

# A Unix path as Windows sees it (drive Z: is the root).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# start_sim NAME COMn|- [OPTIONS...]: a simulator mapped as port COMn (its
# link in the prefix's dosdevices; - for none), its parts kept in
# $work/NAME; its pid in sim_pid, its pty in sim_port.
start_sim() {
  local name=$1 link=()
  [ "$2" = - ] || link=(--link "$WINEPREFIX/dosdevices/${2,,}")
  shift 2
  mkdir -p "$work/$name"
  "$host_bin/aisfw-sim" --out "$work/$name" "${link[@]}" "$@" \
    >"$work/$name/sim.out" 2>"$work/$name/sim.log" &
  sim_pid=$!
  sims+=("$sim_pid")
  for _ in $(seq 100); do grep -q '^port: ' "$work/$name/sim.out" 2>/dev/null && break; sleep 0.1; done
  sim_port=$(sed -n 's/^port: //p' "$work/$name/sim.out")
  [ -n "$sim_port" ] || { fail "aisfw-sim did not start"; return 1; }
}

# stop_sims [PID]: that simulator, or every one; each removes its link.
stop_sims() {
  local pid
  for pid in "${@:-${sims[@]}}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  [ $# -gt 0 ] || sims=()
}
# The prefix's server stays: other tests may be running in it.
trap stop_sims EXIT

# aisfw_exe OUT ERR ARGS...: aisfw.exe under Wine with the modem lines
# answered and standard input empty; its output (and Wine's own lines) in
# OUT and ERR.
aisfw_exe() {
  local out=$1 err=$2
  shift 2
  LD_PRELOAD="$preload" timeout 240 "$run_wine" "$wine_dir" "$windows_bin/aisfw.exe" "$@" \
    </dev/null >"$out" 2>"$err"
}

# wait_for FILE TEXT SECONDS PID: until FILE holds TEXT, while PID runs.
wait_for() {
  for _ in $(seq $(($3 * 10))); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    kill -0 "$4" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

check_parts() {
  cmp -s "$work/$1/kernel.bin" "$windows_bin/Bin/App_700.SBIN" ||
    fail "$1: kernel.bin differs from App_700.SBIN"
  cmp -s "$work/$1/application.bin" "$windows_bin/Bin/App_702.SBIN" ||
    fail "$1: application.bin differs from App_702.SBIN"
}

case_upgrades() {
  # Wide paths: the firmware in a folder whose name is not ASCII.
  local folder="$work/Fírmware Ø"
  mkdir -p "$folder" && cp -r "$windows_bin/Bin" "$folder/"
  start_sim linux - --quiet || return
  local linux_port=$sim_port
  start_sim upgrade COM5 --quiet || return
  start_sim json COM6 --quiet || return

  # The same upgrade on Linux, for the shape of its events.
  (cd "$host_bin" && timeout 240 ./aisfw upgrade --port "$linux_port" --yes --json </dev/null \
    >"$work/linux/aisfw.json" 2>"$work/linux/aisfw.err") &
  local linux_run=$!
  aisfw_exe "$work/upgrade/aisfw.out" "$work/upgrade/aisfw.err" \
    upgrade --port COM5 --yes --bin "$(windows_path "$folder/Bin")" &
  local upgrade_run=$!
  # From the program's own folder: the images beside it, the catalogue in
  # the current one.
  (cd "$windows_bin" &&
    aisfw_exe "$work/json/aisfw.json" "$work/json/aisfw.err" upgrade --port '\\.\COM6' --yes --json) &
  local json_run=$!
  wait $upgrade_run
  local upgrade_code=$?
  wait $json_run
  local json_code=$?
  wait $linux_run
  stop_sims

  [ $upgrade_code -eq 0 ] || fail "COM5: exit $upgrade_code, not 0: $(tail -3 "$work/upgrade/aisfw.err")"
  grep -q "Firmware upgrade finished." "$work/upgrade/aisfw.out" ||
    fail "COM5: no \"Firmware upgrade finished.\""
  check_parts upgrade
  [ $json_code -eq 0 ] || fail "COM6: exit $json_code, not 0: $(tail -3 "$work/json/aisfw.err")"
  check_parts json
  # Each event with its fields, in order; runs of the same kind count once.
  shape() { jq -c '[.event, keys_unsorted]' "$1" | uniq; }
  if ! diff <(shape "$work/linux/aisfw.json") <(shape "$work/json/aisfw.json") \
    >"$work/json/shape.diff"; then
    fail "the events differ from Linux's: $(head -20 "$work/json/shape.diff")"
  fi
  [ "$(tail -1 "$work/json/aisfw.json" | jq -r '.event + " " + (.exit_code | tostring)')" = "outcome 0" ] ||
    fail "the last line is not the outcome with exit code 0"
  # Paths as Windows writes them.
  [ "$(tr -d '\r' <"$work/json/aisfw.json" | jq -r 'select(.event == "versions") | .application_image')" = \
    'Bin\App_702.SBIN' ] || fail "the versions event's application_image is not Bin\\App_702.SBIN"
}

case_hangup() {
  # The device falls silent at block 5; then its end of the line goes away
  # (the simulator ends), while the tool waits and writes nothing. Beside
  # it, a device that falls silent at block 4 is waited for until --timeout
  # ends the run.
  start_sim hangup COM5 --fault silent:5 || return
  local hangup_sim=$sim_pid
  start_sim timeout COM6 --fault silent:3 || return
  local err=$work/hangup/aisfw.err
  aisfw_exe "$work/hangup/aisfw.out" "$err" \
    upgrade --port COM5 --yes --bin "$(windows_path "$windows_bin/Bin")" &
  local run=$!
  aisfw_exe "$work/timeout/aisfw.json" "$work/timeout/aisfw.err" \
    upgrade --port COM6 --yes --json --timeout 25 --bin "$(windows_path "$windows_bin/Bin")" &
  local timed_run=$!
  wait_for "$work/hangup/sim.log" "falls silent" 120 $run || fail "the simulator never fell silent"
  sleep 1
  stop_sims "$hangup_sim"
  wait $run
  local code=$?
  [ $code -eq 5 ] || fail "exit $code, not 5: $(tail -3 "$err")"
  grep -q "Serial port disconnected!" "$err" || fail "no \"Serial port disconnected!\": $(tail -3 "$err")"
  grep -q "left in the kernel transfer at block" "$err" || fail "no word of where the device was left"

  wait $timed_run
  code=$?
  err=$work/timeout/aisfw.err
  [ $code -eq 124 ] || fail "--timeout: exit $code, not 124: $(tail -3 "$err")"
  grep -q "aisfw: the --timeout of 25 s ran out." "$err" || fail "--timeout: not said: $(tail -3 "$err")"
  [ "$(tail -1 "$work/timeout/aisfw.json" | tr -d '\r' | jq -r .outcome)" = timed-out ] ||
    fail "--timeout: the outcome is not timed-out: $(tail -1 "$work/timeout/aisfw.json")"
  tr -d '\r' <"$work/timeout/aisfw.json" | jq -e -s 'map(select(.event == "left")) | length == 1' \
    >/dev/null || fail "--timeout: where the device was left is not told once"
}

case_ctrl_c() {
  start_sim ctrl-c COM5 --quiet || return
  local out=$work/ctrl-c/aisfw.out err=$work/ctrl-c/aisfw.err
  aisfw_exe "$out" "$err" upgrade --port COM5 --yes --bin "$(windows_path "$windows_bin/Bin")" &
  local run=$!
  wait_for "$out" "block 20/64" 120 $run || fail "the transfer did not reach block 20"
  # The wine process is the program: Wine turns SIGINT into Ctrl-C.
  local wine_pid
  wine_pid=$(pgrep -f -n "aisfw.exe upgrade --port COM5" || true)
  [ -n "$wine_pid" ] && kill -INT "$wine_pid"
  wait $run
  local code=$?
  [ $code -eq 130 ] || fail "exit $code, not 130: $(tail -3 "$err")"
  grep -q "left in the kernel transfer at block" "$err" || fail "no word of where the device was left"
}

case_ports() {
  # An FTDI adapter on COM5 and a built-in port COM6 in the Ports class, as
  # a Windows machine lists them; and a CH340 adapter whose driver is
  # missing: Other devices, no driver service, no port.
  local reg="$work/ports.reg"
  cat >"$reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\USB\VID_0403&PID_6001\AIS5SIM]
"ClassGUID"="{4D36E978-E325-11CE-BFC1-08002BE10318}"
"Class"="Ports"
"FriendlyName"="USB Serial Port (COM5)"
"DeviceDesc"="USB Serial Port"
"Service"="FTDIBUS"
"Mfg"="FTDI"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\USB\VID_0403&PID_6001\AIS5SIM\Device Parameters]
"PortName"="COM5"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\ROOT\PORTS\0000]
"ClassGUID"="{4D36E978-E325-11CE-BFC1-08002BE10318}"
"Class"="Ports"
"FriendlyName"="Communications Port (COM6)"
"DeviceDesc"="Communications Port"
"Service"="Serial"
"Mfg"="(Standard port types)"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\ROOT\PORTS\0000\Device Parameters]
"PortName"="COM6"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\USB\VID_1A86&PID_7523\5&2F0C1A5&0&3]
"ClassGUID"="{4D36E97E-E325-11CE-BFC1-08002BE10318}"
"DeviceDesc"="USB Serial"
REG
  "$run_wine" "$wine_dir" regedit /S "$(windows_path "$reg")" </dev/null >/dev/null 2>&1 ||
    { fail "cannot seed the registry"; return; }
  start_sim ports COM5 --quiet || return
  local out=$work/ports/ports.out err=$work/ports/ports.err
  aisfw_exe "$out" "$err" ports || fail "ports: exit $?"
  grep -q "^COM5  available" "$out" || fail "ports does not list COM5 as available: $(cat "$out")"
  # No device is behind COM6 here: it is listed, from the registry, as one
  # that does not open.
  grep -A1 "^COM6  not available" "$out" | grep -q "driver   Serial" ||
    fail "ports does not list the built-in COM6: $(cat "$out")"
  grep -q "0403:6001 FTDI USB Serial Port, serial number AIS5SIM" "$out" ||
    fail "ports does not give the adapter's facts: $(cat "$out")"
  grep -A3 "^WCH CH340 USB serial adapter without a driver" "$out" |
    grep -q "install  WCH's CH341SER driver" ||
    fail "ports does not name the driver the CH340 adapter needs: $(cat "$out")"
  # The help speaks of Windows' ports, not Linux's by-id links and console.
  out=$work/ports/help.out
  aisfw_exe "$out" "$err" ports --help
  aisfw_exe "$work/ports/doctor-help.out" "$err" doctor --help
  cat "$work/ports/doctor-help.out" >>"$out"
  grep -qiE "by-id|console" "$out" && fail "the help speaks Linux: $(grep -iE "by-id|console" "$out")"
  grep -q "Device Manager's Ports (COM & LPT)" "$out" || fail "ports --help: $(cat "$out")"
  out=$work/ports/ports.json
  aisfw_exe "$out" "$err" ports --json || fail "ports --json: exit $?"
  [ "$(jq -r 'select(.name == "COM5") | "\(.available) \(.vendor_id) \(.serial)"' "$out")" = \
    "true 0403 AIS5SIM" ] || fail "ports --json: $(cat "$out")"
  # The automatic scan goes through that list: COM6 does not open, the
  # device answers on COM5.
  out=$work/ports/auto.out
  aisfw_exe "$out" "$err" info --port auto --bin "$(windows_path "$windows_bin/Bin")" ||
    fail "info --port auto: exit $?: $(tail -3 "$err")"
  grep -q "Found the device on COM5 at 115200 baud" "$out" ||
    fail "info --port auto: not found on COM5: $(tail -5 "$out")"
  out=$work/ports/doctor.out
  aisfw_exe "$out" "$err" doctor --port COM5 || fail "doctor --port COM5: exit $?: $(cat "$out")"
  grep -q "ok    its driver FTDIBUS runs it" "$out" || fail "doctor: no driver check: $(cat "$out")"
  # A port that is not there fails, with what to do.
  out=$work/ports/doctor-missing.json
  aisfw_exe "$out" "$err" doctor --port COM9 --json
  local code=$?
  [ $code -eq 2 ] || fail "doctor --port COM9: exit $code, not 2"
  [ "$(tr -d '\r' <"$out" | jq -r 'select(.check == "exists") | "\(.status) \(.port)"')" = \
    "fail COM9" ] || fail "doctor --port COM9: $(cat "$out")"
  # ... and the adapter without its driver may be why.
  tr -d '\r' <"$out" | jq -e 'select(.check == "driver" and .status == "fail")
      | .fix | test("CH341SER")' >/dev/null || fail "doctor --port COM9 names no driver: $(cat "$out")"
}

# same_output NAME LINUX_DIR WINDOWS_DIR ARGS...: aisfw in LINUX_DIR and
# aisfw.exe in WINDOWS_DIR print the same (line ends aside) and exit alike;
# their output in $work/commands/NAME.{linux,windows}.
same_output() {
  local name=$1 linux_dir=$2 windows_dir=$3 dir=$work/commands
  shift 3
  (cd "$linux_dir" && "$host_bin/aisfw" "$@" <"${stdin:-/dev/null}" >"$dir/$name.linux" 2>&1)
  local linux_code=$?
  (cd "$windows_dir" &&
    LD_PRELOAD="$preload" timeout 60 "$run_wine" "$wine_dir" "$windows_bin/aisfw.exe" "$@" \
      <"${stdin:-/dev/null}" >"$dir/$name.windows" 2>&1)
  local windows_code=$?
  [ $windows_code -eq $linux_code ] || fail "$name: exit $windows_code on Windows, $linux_code on Linux"
  diff <(tr -d '\r' <"$dir/$name.windows" | ${filter:-cat}) <(${filter:-cat} <"$dir/$name.linux") \
    >"$dir/$name.diff" || fail "$name: not as on Linux: $(head -6 "$dir/$name.diff")"
}

case_commands() {
  local dir=$work/commands corpus=$source_dir/tests/data/corpus/nmea
  mkdir -p "$dir"
  # Each receiver log decodes as its golden file says.
  local log name code
  for log in "$corpus"/*.log; do
    name=$(basename "$log")
    aisfw_exe "$dir/$name.jsonl" "$dir/$name.err" decode "$(windows_path "$log")" ||
      fail "decode $name: exit $?: $(tail -3 "$dir/$name.err")"
    diff <(tr -d '\r' <"$dir/$name.jsonl") "$source_dir/tests/data/golden/nmea/$name.decode.jsonl" \
      >"$dir/$name.diff" || fail "decode $name: not as its golden file: $(head -4 "$dir/$name.diff")"
  done
  # Standard input is bytes, as a file is: CR LF, and a Ctrl-Z that a
  # console in text mode would take for the end.
  printf '$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n$GP\032junk\n!AIVDM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0*5C\n' \
    >"$dir/stdin.nmea"
  stdin=$dir/stdin.nmea same_output decode-stdin "$host_bin" "$windows_bin" decode
  # The station table (less the clock's last-heard time), the images'
  # check, and an image packed from the same bytes.
  filter="jq -c del(.last_heard)" same_output targets "$corpus" "$corpus" targets ait250.log --json
  same_output validate "$host_bin" "$windows_bin" validate Bin/App_700.SBIN Bin/App_704.SBIN
  head -c 70000 "$corpus/bundg_zeus_9.log" >"$dir/code.bin"
  same_output pack "$dir" "$dir" pack code.bin packed.SBIN --force
  "$host_bin/aisfw" pack "$dir/code.bin" "$dir/linux.SBIN" >/dev/null
  cmp -s "$dir/packed.SBIN" "$dir/linux.SBIN" || fail "pack: the image differs from Linux's"

  # A port that is not there is refused before anything is sent.
  aisfw_exe "$dir/missing.out" "$dir/missing.err" upgrade --port COM9 --yes \
    --bin "$(windows_path "$windows_bin/Bin")"
  code=$?
  [ $code -eq 2 ] || fail "upgrade --port COM9: exit $code, not 2: $(tail -3 "$dir/missing.err")"
  grep -q "COM9 does not exist" "$dir/missing.err" ||
    fail "upgrade --port COM9: $(tail -3 "$dir/missing.err")"

  # A device on COM5: read, then listened to.
  start_sim commands COM5 --quiet || return
  local out=$dir/info.out err=$dir/info.err
  aisfw_exe "$out" "$err" info --port COM5 --bin "$(windows_path "$windows_bin/Bin")"
  code=$?
  [ $code -eq 0 ] || fail "info: exit $code: $(tail -3 "$err")"
  grep -q "^First reading: .*V1.0.0" "$out" || fail "info: no first reading: $(cat "$out")"
  grep -q "^Would install: " "$out" || fail "info: no version to install: $(cat "$out")"
  # From another folder, without --bin: the images beside the program, and
  # the catalogue too, since this folder has none, which info says; every
  # path as Windows writes it.
  out=$dir/info-elsewhere.out err=$dir/info-elsewhere.err
  (cd "$dir" && aisfw_exe "$out" "$err" info --port COM5)
  code=$?
  [ $code -eq 0 ] || fail "info from another folder: exit $code: $(tail -3 "$err")"
  grep -q '^Catalogue: .*\\Bin\\Firmware.csv (beside the program' "$out" ||
    fail "info from another folder does not say which catalogue it read: $(cat "$out")"
  grep -q '^Would install: *V' "$out" || fail "info from another folder: no version: $(cat "$out")"
  grep -E '^(Kernel|Application) image:' "$out" | grep -q / &&
    fail "info prints / in Windows paths: $(grep image: "$out")"
  out=$dir/monitor.jsonl
  aisfw_exe "$out" "$dir/monitor.err" monitor --port COM5 --seconds 4 ||
    fail "monitor: exit $?: $(tail -3 "$dir/monitor.err")"
  [ "$(tr -d '\r' <"$out" | jq -s 'map(select(.ok)) | length')" -gt 0 ] ||
    fail "monitor: no sentence decoded: $(head -3 "$out")"

  # The upgrades of this prefix are kept, with the local time and its offset.
  out=$dir/history.jsonl
  aisfw_exe "$out" "$dir/history.err" history --json || fail "history: exit $?"
  if [[ " ${cases[*]} " == *" upgrades "* ]]; then
    tr -d '\r' <"$out" | jq -e -s 'map(select(.port == "COM5" and .outcome == "finished"
        and .exit_code == 0 and (.time | test("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"))))
        | length > 0' >/dev/null || fail "history: no finished upgrade on COM5: $(tail -3 "$out")"
  fi
}

for case in "${cases[@]}"; do
  echo "== $case"
  start=$(date +%s)
  before=$failures
  "case_${case//-/_}"
  stop_sims
  echo "   $([ $failures -eq $before ] && echo ok || echo FAILED) ($(($(date +%s) - start)) s)"
done
echo "busy port: skipped (under Wine a second exclusive CreateFile succeeds; only Windows shows it)"
[ $failures -eq 0 ]
