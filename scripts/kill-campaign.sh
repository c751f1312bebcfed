#!/usr/bin/env bash
# Kills saving writers of one hive at random moments, ROUNDS times (1000 unless
# given), and checks after each kill that the hive reads, holds one whole state
# no older than the last save its writer saw return, and that the next save is
# not blocked by a lock. Then kills "hxreg import" of a file naming both roots
# as many times, and checks after each kill that both hives are old or both new.
#   scripts/kill-campaign.sh [ROUNDS] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-1000}
build=${2:-$here/build}
bash "$here/scripts/setup-debian.sh"
[ -f "$build/build.ninja" ] ||
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHX_BUILD_BENCH=OFF
cmake --build "$build" --target platform_registry_process_test platform_registry_child tools_hxreg_test hxreg
test=$(find "$build/tests" -name platform_registry_process_test -type f -perm -u+x | head -n 1)
HX_KILL_ROUNDS=$rounds QT_QPA_PLATFORM=offscreen \
  "$test" --gtest_filter='*KillCampaign*'
tool_test=$(find "$build/tests" -name tools_hxreg_test -type f -perm -u+x | head -n 1)
HX_KILL_ROUNDS=$rounds QT_QPA_PLATFORM=offscreen \
  "$tool_test" --gtest_filter='*KillCampaign*'
