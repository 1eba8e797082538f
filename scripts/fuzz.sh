#!/usr/bin/env bash
# Runs the libFuzzer harnesses of a fuzz build and prints what each did:
# runs, speed, coverage, corpus, time and peak memory.
#
#   [FUZZ_JOBS=N] scripts/fuzz.sh BUILD SECONDS [NAME...]   (make fuzz)
#   [FUZZ_JOBS=N] scripts/fuzz.sh --gate BUILD [NAME...]    (make fuzz-short, CI)
#
# Exploring (the first form) runs each harness for SECONDS with a random
# seed, on a scratch corpus in BUILD/fuzz-runs/NAME/ that keeps what earlier
# runs found. The gate runs each harness from its committed seeds alone for
# a fixed number of inputs from a fixed seed, so the same commit always gives
# the same answer: a finding of exploration comes back as a seed and a test
# row, never as a gate that fails by chance.
#
# The harnesses, their limits and their gate runs come from
# BUILD/fuzz/fuzzers.txt, which fuzz/CMakeLists.txt writes. The committed
# seeds (fuzz/seeds/<its folder>/) are only read. A crash, a time-out or
# running out of memory leaves the input in the harness's folder, names it,
# and makes the exit status 1 once every harness has run.
set -uo pipefail

gate=0
if [[ ${1:-} == --gate ]]; then
  gate=1
  shift
fi
if ((gate ? $# < 1 : $# < 2)); then
  echo "usage: scripts/fuzz.sh BUILD SECONDS [NAME...] | scripts/fuzz.sh --gate BUILD [NAME...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd) || exit 2
shift
seconds=
if ((!gate)); then
  seconds=$1
  shift
fi
list=$build/fuzz/fuzzers.txt
[[ -f $list ]] || { echo "fuzz.sh: no $list (configure with -DAISFW_FUZZ=ON)" >&2; exit 2; }

# One harness: its figures go to $work/summary, and a failure's story to
# standard error and to $work/failed.
run_one() {
  local name=$1 seeds=$2 maxlen=$3 timeout=$4 rss=$5 runs=$6
  local work=$build/fuzz-runs/$name
  ((gate)) && rm -rf "$work/corpus"
  mkdir -p "$work/corpus"
  rm -f "$work/summary" "$work/failed"
  cp -n "$root/fuzz/seeds/$seeds"/* "$work/corpus/"
  local log=$work/fuzz.log
  local how=(-max_total_time="$seconds")
  if ((gate)); then
    # A run repeats itself only when nothing but the seed picks the inputs:
    # no rereading of the corpus folder on a timer, and (setarch -R) the same
    # addresses every time, since compared pointers feed the mutations.
    how=(-runs="$runs" -seed=1 -reload=0)
    echo "== $name: $runs runs from fuzz/seeds/$seeds ($(ls "$work/corpus" | wc -l) inputs), seed 1"
  else
    echo "== $name: ${seconds} s from fuzz/seeds/$seeds and earlier runs ($(ls "$work/corpus" | wc -l) inputs)"
  fi
  local before
  before=$(ls "$work" | grep -E '^(crash|timeout|oom|leak|slow-unit)-' | sort)
  (cd "$work" && "${prefix[@]}" "$build/fuzz/$name" "${how[@]}" -max_len="$maxlen" \
    -timeout="$timeout" -rss_limit_mb="$rss" -artifact_prefix="$work/" -print_final_stats=1 \
    corpus) >"$log" 2>&1
  local status=$?
  # Figures from libFuzzer's last status line and its final statistics.
  local runs speed peak last cov ft corp took
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | grep ' cov: ' | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<<"$last")
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  printf '%-20s %10s %8s %6s %7s %14s %6s %7s\n' "$name" "${runs:--}" "${speed:--}" \
    "${cov:--}" "${ft:--}" "${corp:--}" "${took:--}" "${peak:--}" >"$work/summary"
  if ((status != 0)); then
    {
      tail -n 40 "$log"
      local new
      new=$(comm -13 <(echo "$before") <(ls "$work" | grep -E '^(crash|timeout|oom|leak|slow-unit)-' | sort))
      for input in $new; do echo "$name: the input is $work/$input"; done
      echo "$name: FAILED (exit $status); the whole log is $log"
    } >&2
    touch "$work/failed"
  fi
}

# The gate's runs without address randomisation, where the system allows it.
prefix=(env)
if ((gate)); then
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    prefix=(setarch "$(uname -m)" -R)
  else
    echo "fuzz.sh: setarch -R is refused here; the gate's runs may differ from run to run" >&2
  fi
fi

# FUZZ_JOBS harnesses at a time (one per core is what CI gives them).
parallel=${FUZZ_JOBS:-1}
names=()
while read -r name seeds maxlen timeout rss runs; do
  [[ -z $name || $name == \#* ]] && continue
  if (($# > 0)) && [[ " $* " != *" $name "* ]]; then continue; fi
  names+=("$name")
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n; done
  run_one "$name" "$seeds" "$maxlen" "$timeout" "$rss" "$runs" &
done <"$list"
wait

failed=()
summary=()
for name in "${names[@]}"; do
  summary+=("$(cat "$build/fuzz-runs/$name/summary")")
  [[ -e $build/fuzz-runs/$name/failed ]] && failed+=("$name")
done

printf '\n%-20s %10s %8s %6s %7s %14s %6s %7s\n' fuzzer runs exec/s cov ft corpus/size secs rss_mb
printf '%s\n' "${summary[@]}"
if ((${#failed[@]} > 0)); then
  echo "fuzzing found a fault in: ${failed[*]}" >&2
  exit 1
fi
