#!/usr/bin/env bash
# Builds the benchmark programs in a Release build of their own, runs them and
# prints one table: each of our locations next to the Qt code a developer
# would write by hand for the same job, timed in the same loop, with the goal
# each ratio must meet. Each figure is the median of repeated runs, the runs
# of all benchmarks of a program interleaved in random order, so that a burst
# of load on the machine falls on every row alike; the load average is shown
# before and after each program. Exits non-zero while a goal is missed.
#   scripts/bench.sh [benchmark options...]     (they replace the defaults below)
# HX_BENCH_BUILD_DIR chooses another build folder than build-bench/,
# HX_BENCH_JOBS the build's parallel jobs (4), HX_BENCH_VERBOSE=1 shows every run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${HX_BENCH_BUILD_DIR:-$here/build-bench}
bash "$here/scripts/setup-debian.sh"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHX_BUILD_BENCH=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "${HX_BENCH_JOBS:-4}" \
  --target runtime_components_bench runtime_locations_registry_bench runtime_locations_storage_bench

options=("$@")
[ ${#options[@]} -gt 0 ] ||
  options=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true)

log=$(mktemp)
# A runtime folder of the run's own: without one Qt makes /tmp/runtime-$USER
# and leaves it behind.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
trap 'rm -f "$log"; rm -rf "$runtime"' EXIT
status=0
for program in runtime/components/runtime_components_bench \
               runtime/locations/runtime_locations_registry_bench \
               runtime/locations/runtime_locations_storage_bench; do
  echo "== $program, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  if [ "${HX_BENCH_VERBOSE:-0}" = 1 ]; then
    "$build/bench/$program" "${options[@]}" | tee -a "$log" || status=1
  else
    "$build/bench/$program" "${options[@]}" >>"$log" || status=1
  fi
  echo "   load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
done

echo
echo "Ours / peer, each pair timed in one loop (Release build, medians of the runs):"
head=$(grep -m1 '^| what' "$log")
echo "$head"
echo "$head" | sed 's/[^|]/-/g'
grep '^| ' "$log" | grep -v '^| what'
if grep -q '^| .*| NO   |' "$log"; then
  echo "A goal is missed."
  status=1
fi
exit $status
