# The two commands of the README, and the developer's other entry points.
# Each target installs what it needs first: the sets of scripts/setup.sh
# that it names (the script is idempotent; `make setup` installs every set).

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 60
JOBS       ?= 2
# Line tables only: enough for a backtrace and a sanitizer's report, and a
# third less compile time than full debug information. DEBUG_INFO=-g gives a
# debugger's build.
DEBUG_INFO ?= -g1
# The sanitizer and Windows builds are built once, from scratch: each folder
# compiles as a few large files, not one per source. The main build keeps
# one file per source, so each is seen to include what it uses.
UNITY      ?= ON
# Most tests wait on serial lines and timers (the suite spends about 30 s of
# CPU in 700 s of waiting), so more of them run at once than there are cores.
TEST_JOBS  ?= 8
PREFIX     ?= /usr/local

.PHONY: all setup build demo test asan-configure test-asan test-tsan bench golden fuzz-build fuzz fuzz-short fuzz-seeds \
  soak soak-realtime screenshots package install format format-check clean windows test-windows \
  package-windows screenshots-windows

all: build

setup:
	@bash scripts/setup.sh

# The whole tree (the programs, the window, the tests and benchmarks) and
# what its suite runs, the package's tests among them.
TREE_SETS := demo gui test package
build:
	@bash scripts/setup.sh $(TREE_SETS)
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" -DAISFW_WERROR=ON \
	  -DBUILD_TESTING=ON -DAISFW_BENCH=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=OFF -DCMAKE_UNITY_BUILD=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The main job: upgrade the virtual transponder with the sample firmware.
# A first run on a fresh machine installs only the demo's set and
# configures $(BUILD) for the two programs alone (no tests, benchmarks or
# window), each folder compiled as a few large files at -O1: less than half
# the compiling of one file per source at -O2. Where $(BUILD) is
# configured already (make build or test), the demo builds its two programs
# there. `make build` turns a demo's $(BUILD) into the whole tree.
DEMO_TARGETS := aisfw aisfw-sim sample-firmware
demo:
	@bash scripts/setup.sh demo
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 $(DEBUG_INFO) -DNDEBUG" -DAISFW_WERROR=ON -DBUILD_TESTING=OFF \
	  -DAISFW_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@bash scripts/demo.sh $(BUILD)

# A Debian package of the programs, the sample firmware and the manual pages,
# in $(BUILD)/; install it with: sudo apt install ./$(BUILD)/aisfw_*.deb
package: build
	@cmake --build $(BUILD) --target package

# The same files straight into PREFIX (default /usr/local).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)

# One clang build under AddressSanitizer and UndefinedBehaviorSanitizer
# serves both the whole test suite (test-asan) and the libFuzzer harnesses
# (fuzz-build): one build of the tree instead of two. At -O1, as the
# sanitizers advise: whole stacks in reports, and a quicker build.
SANITIZER_SETS := $(TREE_SETS) sanitizers
asan-configure:
	@bash scripts/setup.sh $(SANITIZER_SETS)
	@CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 $(DEBUG_INFO) -DNDEBUG" -DCMAKE_UNITY_BUILD=$(UNITY) \
	  -DAISFW_SANITIZE=ON -DAISFW_FUZZ=ON -DAISFW_BENCH=OFF -DAISFW_WERROR=ON >/dev/null

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: asan-configure
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(TEST_JOBS)

# Under ThreadSanitizer, the tests where the serial port's event thread meets
# the main thread: the serial component, the engine on in-memory lines, the
# whole wizard, and the programs end to end (command line, window, simulator),
# and a canary whose race the run must report (tests/tsan/). A debug build
# (assertions on) at -O1, which ThreadSanitizer needs to run at a usable pace.
TSAN_TESTS := comm_tests upgrade_tests wizard_tests sim_program_tests cli_unit_tests cli_upgrade_tests \
  gui_parts_tests gui_form_tests gui_upgrade_tests tsan_canary
test-tsan:
	@bash scripts/setup.sh $(SANITIZER_SETS)
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 $(DEBUG_INFO)" \
	  -DCMAKE_UNITY_BUILD=$(UNITY) -DAISFW_TSAN=ON \
	  -DAISFW_BENCH=OFF -DAISFW_WERROR=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS) aisfw aisfw-sim
	@TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp ctest --test-dir $(TSAN_BUILD) \
	  --output-on-failure -j $(TEST_JOBS) -L threads

# Many upgrades in virtual time, each against a device playing a random
# fault; SOAK_RUNS of them (the test suite runs a short one).
SOAK_RUNS ?= 1000
soak: build
	@$(BUILD)/tests/soak/virtual_soak --runs $(SOAK_RUNS) --seed 1

# The same in real time: SOAK_REALTIME_RUNS upgrades through aisfw against
# aisfw-sim on pseudo-terminals, a healthy one after each failure, then the
# CPU aisfw uses over SOAK_WAIT_SECONDS of waiting on a silent device. CI runs
# a short one.
SOAK_REALTIME_RUNS ?= 20
SOAK_WAIT_SECONDS  ?= 30
soak-realtime: build
	@$(BUILD)/tests/soak/realtime_soak --runs $(SOAK_REALTIME_RUNS) --seed 1 \
	  --wait-seconds $(SOAK_WAIT_SECONDS)

# The C++ sources laid out as .clang-format says: `make format` rewrites
# them, `make format-check` (CI) names the files that differ.
format:
	@bash scripts/setup.sh format
	@bash scripts/format.sh
format-check:
	@bash scripts/setup.sh format
	@bash scripts/format.sh --check

# Benchmarks, built optimised; each prints its own figures.
bench: build
	@set -e; for b in $(BUILD)/bench/*_bench; do echo "== $$b"; "$$b"; done

# Writes the golden files of the receiver logs anew (tests/data/golden/):
# only after a change meant to change what a log decodes to. Review the
# difference before committing it.
golden: build
	@cmake --build $(BUILD) --target golden

# Coverage-guided fuzzing of the input boundaries with clang's libFuzzer, in
# the sanitizer build. `make fuzz` explores: every harness for FUZZ_SECONDS
# from a random seed, on a scratch corpus under $(ASAN_BUILD)/fuzz-runs/ that
# keeps what earlier runs found (FUZZERS="a b" runs only those), JOBS
# harnesses at a time. `make fuzz-short` is CI's gate: each harness from its
# committed seeds alone, a fixed number of inputs from a fixed seed (the
# GATE_RUNS of fuzz/CMakeLists.txt, about 10 s each), so a commit passes or
# fails it every time; what exploring finds comes back as a seed and a test
# row. A crash leaves its input in $(ASAN_BUILD)/fuzz-runs/ and fails the target. `make fuzz-seeds` records
# the wizard fuzzer's seeds again from whole upgrades (fuzz/seeds/wizard/).
FUZZERS ?=
fuzz-build: asan-configure
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target fuzzers wizard_seed

fuzz: fuzz-build
	@FUZZ_JOBS=$(JOBS) bash scripts/fuzz.sh $(ASAN_BUILD) $(FUZZ_SECONDS) $(FUZZERS)

fuzz-short: fuzz-build
	@FUZZ_JOBS=$(JOBS) bash scripts/fuzz.sh --gate $(ASAN_BUILD) $(FUZZERS)

fuzz-seeds: fuzz-build
	@$(ASAN_BUILD)/fuzz/wizard_seed fuzz/seeds/wizard

# The wizard's four pages, an error box, the automatic mode, a failed
# transfer and the firmware-folder choice, rendered offscreen against the
# virtual transponder, as the PNG files the README shows.
screenshots: build
	@$(BUILD)/tests/app/gui_screenshots docs/screenshots

# aisfw.exe and aisfw-gui.exe, cross-built with Debian's mingw-w64 into $(WINDOWS_BUILD)/bin
# (cmake/windows-toolchain.cmake). The build runs aisfw.exe under Wine once,
# to write the sample firmware beside it.
windows:
	@bash scripts/setup.sh demo windows
	@cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/windows-toolchain.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=$(UNITY) \
	  -DAISFW_WERROR=ON -DBUILD_TESTING=ON \
	  -DAISFW_HOST_BUILD=$(CURDIR)/$(BUILD) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The portable tests under Wine, and aisfw.exe and aisfw-gui.exe end to end
# against aisfw-sim of the Linux build (which this builds first) through
# COM ports (the window on a virtual display). Wine runs in
# its own prefix under $(WINDOWS_BUILD)/wine; its server is stopped at the
# end, and no other.
test-windows: build windows
	@status=0; ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(TEST_JOBS) || status=$$?; \
	  scripts/wine-run.sh $(WINDOWS_BUILD)/wine --stop; exit $$status

# aisfw-gui.exe's pages as it draws them, under Wine on a virtual display,
# against aisfw-sim of the Linux build, as the PNG files the README shows:
# at each scale of WINDOWS_SCALES (percent; 100 into docs/screenshots/windows,
# the others into a folder of their own beneath it).
WINDOWS_SCALES ?= 100 150 200
screenshots-windows: build windows
	@set -e; for scale in $(WINDOWS_SCALES); do \
	  out=docs/screenshots/windows; [ $$scale = 100 ] || out=$$out/$$scale; \
	  bash tests/windows/gui_screenshots.sh $(WINDOWS_BUILD)/wine-shots $(WINDOWS_BUILD)/bin \
	    $(BUILD)/bin . $$out $$scale; \
	done

# $(WINDOWS_BUILD)/aisfw-<version>-win64.zip: aisfw.exe, aisfw-gui.exe, the
# sample firmware and a short text on its use; beside it the installer
# aisfw-<version>-setup.exe (NSIS) and SHA256SUMS.
package-windows: windows
	@cmake --build $(WINDOWS_BUILD) --target package-windows

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WINDOWS_BUILD)
