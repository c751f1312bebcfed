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

for ((screen = 0; screen < count; screen++)); do
  DISPLAY="$display.$screen" HOME="$work" openbox --sm-disable >"$work/openbox.$screen.log" 2>&1 &
  wm="$wm $!"
done
export DISPLAY="$display"
# openbox announces itself on each screen's root window once it manages
# windows (_NET_SUPPORTING_WM_CHECK); a window shown before that is unframed.
for ((screen = 0; screen < count; screen++)); do
  for _ in $(seq 600); do
    xprop -display "$display.$screen" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
      grep -q 'window id' && break
    sleep 0.05
  done
  if ! xprop -display "$display.$screen" -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; then
    echo "openbox did not start on screen $screen:" >&2
    cat "$work/openbox.$screen.log" >&2
    exit 1
  fi
done

QT_QPA_PLATFORM=xcb "$program" "$@"
