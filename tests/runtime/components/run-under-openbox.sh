#!/usr/bin/env bash
# Runs a test program on a private X server (Xvfb) with the openbox window
# manager, so that its windows get real frames and real maximizing.
# HX_XVFB_SCREENS lists the X screens to make (default "1280x1024x24"); each
# gets a window manager of its own, and the program starts on the first.
# Exit code 77 (skipped) when Xvfb or openbox is not installed.
set -u
program=$1
shift
if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null || ! command -v xprop >/dev/null; then
  echo "Xvfb, openbox or xprop is not installed"
  exit 77
fi

work=$(mktemp -d)
xvfb="" wm=""
cleanup() {
  [ -n "$wm" ] && kill $wm 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3.
screens=()
count=0
for size in ${HX_XVFB_SCREENS:-1280x1024x24}; do
  screens+=(-screen "$count" "$size")
  count=$((count + 1))
done
Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if ! [ -s "$work/display" ]; then
  cat "$work/xvfb.log"
  exit 1
fi
display=":$(head -n1 "$work/display")"

# The server answers before anything is started on it.
for _ in $(seq 600); do
  xprop -display "$display" -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break
  sleep 0.05
done
export DISPLAY="$display"

# openbox announces itself on each screen's root window once it manages
# windows (_NET_SUPPORTING_WM_CHECK); a window shown before that is unframed.
# One that could not start (a loaded machine) is started again.
managed() {
  xprop -display "$display.$1" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
for ((screen = 0; screen < count; screen++)); do
  for attempt in 1 2 3 4 5; do
    DISPLAY="$display.$screen" HOME="$work" openbox --sm-disable \
      >>"$work/openbox.$screen.log" 2>&1 &
    pid=$!
    for _ in $(seq 600); do
      managed "$screen" && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    managed "$screen" && break
    kill "$pid" 2>/dev/null
  done
  wm="$wm $pid"
  if ! managed "$screen"; then
    echo "openbox did not start on screen $screen:" >&2
    cat "$work/openbox.$screen.log" "$work/xvfb.log" >&2
    exit 1
  fi
done

QT_QPA_PLATFORM=xcb "$program" "$@"
