#!/usr/bin/env bash
# Runs a Windows program under Wine, in a prefix of its own under WINE_DIR:
#   wine-run.sh WINE_DIR PROGRAM.exe [ARGS...]   run it (the prefix is made on first use)
#   wine-run.sh WINE_DIR --start                 make the prefix, start its server
#   wine-run.sh WINE_DIR --stop                  stop that prefix's server, and no other
#   wine-run.sh WINE_DIR --env                   print the environment, for eval
#
# Everything Wine writes stays under WINE_DIR: the prefix, HOME, TMPDIR, and
# the server's and wineboot's own output (WINE_DIR/wine.log). The server and
# wineboot are started with standard input and output on /dev/null: a Wine
# process that inherits a pipe keeps its reader waiting for ever.
set -euo pipefail

wine_dir=$(mkdir -p "$1" && cd "$1" && pwd)
shift

export WINEPREFIX=$wine_dir/prefix
export HOME=$wine_dir/home
export TMPDIR=$wine_dir/tmp
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
log=$wine_dir/wine.log

start() {
  mkdir -p "$HOME" "$TMPDIR"
  # One maker at a time: tests start side by side. The lock's descriptor is
  # closed for what is started here, or a server would hold the lock for as
  # long as it runs.
  exec 9>"$wine_dir/lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$server" -p60 </dev/null >>"$log" 2>&1 9>&- || true
    "$wine" wineboot --init </dev/null >>"$log" 2>&1 9>&-
    "$server" -w </dev/null >>"$log" 2>&1 9>&- || true
  fi
  # A server that lingers a minute after its last client: runs close
  # together share it, and none is left behind for long. A new server's
  # first program starts Wine's own services; started here, they inherit
  # /dev/null, not the pipe of a test's output, which they would hold open
  # for as long as they run.
  if "$server" -p60 </dev/null >>"$log" 2>&1 9>&-; then
    "$wine" wineboot </dev/null >>"$log" 2>&1 9>&- || true
  fi
  exec 9>&-
}

case "${1:-}" in
  --start) start ;;
  --stop) "$server" -k </dev/null >>"$log" 2>&1 || true ;;
  --env)
    for v in WINEPREFIX HOME TMPDIR WINEDEBUG WINEDLLOVERRIDES; do
      printf 'export %s=%q\n' "$v" "${!v}"
    done
    ;;
  "") echo "usage: wine-run.sh WINE_DIR PROGRAM [ARGS...] | --start | --stop | --env" >&2; exit 2 ;;
  *)
    start
    exec "$wine" "$@"
    ;;
esac
