#!/usr/bin/env bash
# Builds everything, makes the sample database in a working folder if there is
# none, and starts the Database Sample program (prefdemo) there.
#   scripts/run-demo.sh [working-folder]    (default: build/prefdemo-work)
# HX_BUILD_DIR chooses another build folder than build/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${HX_BUILD_DIR:-$here/build}
work=${1:-$build/prefdemo-work}

bash "$here/scripts/setup-debian.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel

bash "$here/scripts/make-sample-db.sh" "$work"
program="$build/demo/prefdemo/prefdemo"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
There is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
prefdemo is built; to run it on a virtual X display:
  cd "$work" && xvfb-run -a -s "-screen 0 1024x768x24" "$program"
or start this script inside a desktop session.
MSG
  exit 1
fi

cd "$work"
echo "Starting prefdemo in $work"
exec "$program"
