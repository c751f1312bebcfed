#!/usr/bin/env bash
# Runs a test program on a private Wayland compositor (weston with its
# headless back end) through Qt's wayland platform plugin.
# Exit code 77 (skipped) when weston or Qt's wayland plugin is not installed.
set -u
program=$1
shift
if ! command -v weston >/dev/null; then
  echo "weston is not installed"
  exit 77
fi
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if ! ls "$plugins"/platforms/libqwayland-*.so >/dev/null 2>&1; then
  echo "Qt's wayland platform plugin (qt6-wayland) is not installed"
  exit 77
fi

work=$(mktemp -d)
chmod 700 "$work"
compositor=""
# weston and the helper clients it starts are one process group of their
# own: all of them end, by force when they do not in five seconds.
cleanup() {
  if [ -n "$compositor" ]; then
    kill -- -"$compositor" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$compositor" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- -"$compositor" 2>/dev/null
    wait "$compositor" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work"
socket=hx-test-wayland
setsid weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  --width=1280 --height=1024 >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 200); do
  [ -S "$work/$socket" ] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.05
done
if ! [ -S "$work/$socket" ]; then
  cat "$work/weston.log"
  exit 1
fi

unset DISPLAY
# The socket by its full path: a test program runs with a runtime folder of
# its own.
WAYLAND_DISPLAY="$work/$socket" QT_QPA_PLATFORM=wayland "$program" "$@"
