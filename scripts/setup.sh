#!/usr/bin/env bash
# Installs the Debian packages of the named sets (below), or of every set when
# none is named: `scripts/setup.sh demo`, `scripts/setup.sh demo gui`. Each
# make target names the sets it needs, so `make demo` waits for a compiler and
# three libraries, not for Wine and Qt. Idempotent: packages already present
# are skipped, and apt-get update runs at most once. Uses sudo only when not
# running as root.
set -euo pipefail

# One row per set: the packages it adds. A target that needs more than one
# set names them all.
declare -A sets=(
  # make demo: the compiler, CMake and Ninja, and the libraries of the
  # command line (aisfw) and the virtual transponder (aisfw-sim)
  [demo]="g++ cmake ninja-build libcli11-dev libfmt-dev nlohmann-json3-dev"
  # the desktop wizard (Qt 6 Widgets + Qt Test), with a sans font (without
  # one Qt draws every glyph as a box) and fc-list, with which the GUI tests
  # check that a font is there
  [gui]="pkg-config qt6-base-dev fonts-dejavu-core fontconfig"
  # the tests and benchmarks the whole tree compiles, and what the installed
  # wizard's test runs: a virtual X display, X events from outside, and a
  # look at what the window shows
  [test]="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick"
  # make package (and the package's tests): the .deb, the runtime packages
  # it depends on, and Debian's own check of it
  [package]="dpkg-dev file lintian"
  # make test-asan, test-tsan and the fuzzers: clang with its sanitizer and
  # libFuzzer runtimes
  [sanitizers]="clang libclang-rt-14-dev"
  # make format and format-check (.clang-format)
  [format]="clang-format"
  # make windows: aisfw.exe cross-built with mingw-w64 (the -posix compilers:
  # the win32 thread model has no std::thread), GoogleTest from its sources;
  # the build runs aisfw.exe under Wine, make test-windows reads its JSON
  # events with jq, and make package-windows builds the installer (makensis)
  [windows]="g++-mingw-w64-x86-64-posix googletest wine64 jq nsis"
)

names=$(printf '%s\n' "${!sets[@]}" | sort | tr '\n' ' ')
if [ $# -eq 0 ]; then
  read -ra all <<<"$names"
  set -- "${all[@]}"
fi
packages=()
for set in "$@"; do
  [ -n "${sets[$set]+x}" ] || {
    echo "setup: no set named '$set' (the sets: ${names% })" >&2
    exit 1
  }
  read -ra row <<<"${sets[$set]}"
  packages+=("${row[@]}")
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: the packages of $* present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "setup: installing ${missing[*]}"
# Through env, as sudo does not pass the caller's environment on: without
# it, a package's question would wait at the terminal.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -qq)
"${apt[@]}" update
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
