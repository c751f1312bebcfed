#!/usr/bin/env bash
# Builds the "Database Sample" program (prefdemo) and only what it needs, makes
# the sample database in a working folder if there is none, and starts prefdemo
# there.
#   scripts/run-demo.sh [--vnc | --keep] [working-folder]
#       working folder: default build-demo/prefdemo-work; HX_BUILD_DIR chooses
#       another build folder than build-demo/.
# With a display (a desktop session, or ssh -X) the window opens on it. Without
# one prefdemo runs on a virtual X display (Xvfb): the script saves a picture of
# its window, prefdemo.png, in the working folder, says how to see the program
# live, and ends it; unless
#   --vnc   serves the virtual display over VNC (x11vnc, reachable from this
#           machine only, with a one-time password) until prefdemo is closed
#           or Ctrl+C is pressed
#   --keep  keeps prefdemo running on the virtual display until Ctrl+C, for
#           other X programs (xdotool, xwininfo) to reach it
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${HX_BUILD_DIR:-$here/build-demo}
title="Database Sample"

usage() {
  # The comment at the top of this file.
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2
  exit 2
}
vnc=false keep=false work=""
for arg in "$@"; do
  case $arg in
    --vnc) vnc=true ;;
    --keep) keep=true ;;
    -h | --help) usage ;;
    -*) echo "Unknown option $arg" >&2; usage ;;
    *) [ -z "$work" ] || usage; work=$arg ;;
  esac
done
work=${work:-$build/prefdemo-work}

# First of all: where the window can be shown.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  virtual=false
  if [ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xdpyinfo >/dev/null &&
    ! xdpyinfo >/dev/null 2>&1; then
    echo "The display DISPLAY=$DISPLAY cannot be reached (an ssh -X session that ended?)." >&2
    echo "Unset DISPLAY to run prefdemo on a virtual display instead." >&2
    exit 1
  fi
  echo "Display found (${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY}${WAYLAND_DISPLAY:+ }${DISPLAY:+DISPLAY=$DISPLAY}): prefdemo opens its window there."
  if $vnc || $keep; then
    echo "(--vnc and --keep are for machines without a display; not used here.)"
    vnc=false keep=false
  fi
else
  virtual=true
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): prefdemo will run on a"
  echo "virtual X display (Xvfb), and its window is saved as a picture."
fi

setup=(--demo)
$vnc && setup+=(--vnc)
bash "$here/scripts/setup-debian.sh" "${setup[@]}"

# A folder of its own, configured without the tests and the benchmarks; a build
# folder configured before keeps its options. A configure that failed or was
# interrupted leaves no build.ninja: it is run again, and from nothing when the
# folder's cache cannot be used.
configure_fresh() {
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHX_BUILD_TESTS=OFF -DHX_BUILD_BENCH=OFF -DHX_BUILD_DEMO=ON
}
if [ ! -f "$build/CMakeCache.txt" ]; then
  configure_fresh
elif [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" || configure_fresh
fi
cmake --build "$build" --target prefdemo
program="$build/demo/prefdemo/prefdemo"

bash "$here/scripts/make-sample-db.sh" "$work"
work=$(cd "$work" && pwd)

if ! $virtual; then
  cd "$work"
  echo "Starting prefdemo in $work"
  exec "$program"
fi

# The virtual display, with a window manager for the window's frame and an X
# authority cookie of its own, so that only this user's programs reach it.
tmp=$(mktemp -d)
pids=()
# The last started ends first, so that no X program sees its display go away;
# one that does not end in five seconds is killed.
cleanup() {
  local i pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
# The server takes every cookie of its file, whatever display it is listed for.
xauth -q -f "$tmp/server-auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -auth "$tmp/server-auth" \
  3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  sleep 0.05
done
if ! [ -s "$tmp/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")" XAUTHORITY="$tmp/Xauthority"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
pids+=($!)
# A window mapped before openbox manages the screen may stay unmapped.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

(cd "$work" && QT_QPA_PLATFORM=xcb exec "$program") >"$tmp/prefdemo.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

window=""
for _ in $(seq 300); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "prefdemo ended before its window was shown:" >&2
    cat "$tmp/prefdemo.log" >&2
    exit 1
  fi
  info=$(xwininfo -name "$title" 2>/dev/null || true)
  if grep -q 'Map State: IsViewable' <<<"$info"; then
    window=$(sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
    break
  fi
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "The window \"$title\" did not appear on the virtual display." >&2
  cat "$tmp/prefdemo.log" >&2
  exit 1
fi
sleep 1 # the window manager's frame and the first paint
picture="$work/prefdemo.png"
import -window "$window" -frame "$picture"

if $vnc || $keep; then
  echo "prefdemo runs in $work, on the virtual display $DISPLAY."
else
  echo "prefdemo ran in $work, on a virtual display, until its window was shown; it is ended now."
fi
cat <<MSG
Picture of its window: $picture (open it with any image viewer).
To see and use the program live:
  - on a desktop: run  bash scripts/run-demo.sh  in a terminal there;
  - from another machine with an X server: ssh -X $(id -un)@$(hostname), then the same command;
  - here, over VNC:  bash scripts/run-demo.sh --vnc
MSG

if $vnc; then
  password=$(od -An -tx1 -N6 /dev/urandom | tr -d ' \n')
  (umask 077 && printf '%s\n' "$password" >"$tmp/vnc-password")
  # x11vnc reads the password file and removes it; it serves localhost only.
  x11vnc -display "$DISPLAY" -auth "$XAUTHORITY" -localhost -forever -shared \
    -passwdfile "rm:$tmp/vnc-password" >"$tmp/x11vnc.out" 2>"$tmp/x11vnc.log" &
  pids+=($!)
  port=""
  for _ in $(seq 200); do
    port=$(sed -n 's/^PORT=\([0-9]*\)$/\1/p' "$tmp/x11vnc.out")
    [ -n "$port" ] && break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "x11vnc did not start:" >&2
    cat "$tmp/x11vnc.log" >&2
    exit 1
  fi
  cat <<MSG
VNC server on the virtual display: localhost:$port (this machine only), password $password
  on this machine:        vncviewer localhost:$port
  from another machine:   ssh -L $port:localhost:$port $(id -un)@$(hostname)
                          and then there: vncviewer localhost:$port
prefdemo runs until its window is closed or Ctrl+C is pressed here.
MSG
elif $keep; then
  cat <<MSG
X programs reach the virtual display with
  DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY
prefdemo runs until its window is closed or Ctrl+C is pressed here.
MSG
else
  exit 0
fi
wait "$program_pid" || true
