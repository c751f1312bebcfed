#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/
#   scripts/test.sh --repeat N   the suite N times over one build, stopping at the first failure
#   scripts/test.sh --werror     compiler warnings fail the build (the default when CI=true)
# The options combine. The tests never touch the caller's home or temporary
# folder: the run checks that afterwards and fails when one did.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

sanitize=false repeat=1 werror=OFF
[ "${CI:-}" = true ] && werror=ON
while (($#)); do
  case $1 in
    --sanitize) sanitize=true ;;
    --repeat)
      repeat=${2:-}
      [[ $repeat =~ ^[1-9][0-9]*$ ]] || { echo "--repeat needs a count; see $0" >&2; exit 2; }
      shift ;;
    --werror) werror=ON ;;
    *) sed -n '2,8p' "$0" >&2; exit 2 ;;
  esac
  shift
done

bash "$here/scripts/setup-debian.sh"

dir="$here/build" flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if $sanitize; then
  dir="$here/build-asan" flags=(-DCMAKE_BUILD_TYPE=Debug -DHX_SANITIZE=ON -DHX_BUILD_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S "$here" -B "$dir" -G Ninja "${flags[@]}" -DHX_WARNINGS_AS_ERRORS=$werror
cmake --build "$dir" --parallel

# ctest itself runs with a home, config and temporary folder of its own that
# every test must leave empty: a test that reaches the caller's folders shows
# up there.
watch="$dir/test-watch"
for ((run = 1; run <= repeat; run++)); do
  ((repeat > 1)) && echo "== run $run of $repeat"
  rm -rf "$watch" "$dir/test-area"
  mkdir -p "$watch/home" "$watch/config" "$watch/tmp"
  HOME="$watch/home" XDG_CONFIG_HOME="$watch/config" TMPDIR="$watch/tmp" \
    QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
  left=$(find "$watch" -mindepth 2 | head -n 20)
  if [ -n "$left" ]; then
    echo "tests left files in the home or temporary folder they were given:" >&2
    echo "$left" >&2
    exit 1
  fi
  left=$(find "$dir/test-area" -mindepth 1 -maxdepth 1 -name 'hx-test-*' | head -n 20)
  if [ -n "$left" ]; then
    echo "test programs left their private homes behind:" >&2
    echo "$left" >&2
    exit 1
  fi
done
((repeat > 1)) && echo "$repeat of $repeat runs passed"
exit 0
