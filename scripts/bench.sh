#!/usr/bin/env bash
# Builds the benchmark programs in a Release build of their own, runs them and
# prints one table: each of our locations next to the Qt code a developer
# would write by hand for the same job, timed in the same loop, with the goal
# each ratio must meet.
#   scripts/bench.sh [benchmark options...]     (e.g. --benchmark_repetitions=5)
# HX_BENCH_BUILD_DIR chooses another build folder than build-bench/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${HX_BENCH_BUILD_DIR:-$here/build-bench}
bash "$here/scripts/setup-debian.sh"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHX_BUILD_BENCH=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --target form_settings_bench registry_bench storage_settings_bench

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for program in components/form_settings_bench registry/registry_bench \
               storage/storage_settings_bench; do
  echo "== $program"
  "$build/bench/$program" "$@" | tee -a "$log"
done

echo
echo "Ours / peer, each pair timed in one loop (Release build):"
head=$(grep -m1 '^| what' "$log")
echo "$head"
echo "$head" | sed 's/[^|]/-/g'
grep '^| ' "$log" | grep -v '^| what'
! grep -q '^| .*| NO   |' "$log"
