#!/usr/bin/env bash
# scripts/run-demo.sh as a user without a display meets it: prefdemo is built in
# a fresh build folder, alone, runs on a virtual display, and its window is saved
# as prefdemo.png in the working folder. --keep keeps it running, so the window
# can be found in the virtual display's window tree while the picture exists.
#   run-demo-test.sh SOURCE-DIR BUILD-DIR
# BUILD-DIR is emptied first; its path stays the same from run to run, so that
# a compiler cache finds the objects of the last run.
# Exit code 77 (skipped) when the tools it needs are missing and cannot be installed.
set -euo pipefail
src=$1 build=$2
for tool in Xvfb xauth openbox import xwininfo xprop x11vnc sqlite3; do
  if ! command -v "$tool" >/dev/null && [ "$(id -u)" != 0 ]; then
    echo "$tool is missing (scripts/setup-debian.sh --demo installs it)"
    exit 77
  fi
done

tmp=$(mktemp -d)
script_pid=""
cleanup() {
  [ -n "$script_pid" ] && kill "$script_pid" 2>/dev/null && wait "$script_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- run-demo.sh said:"
  cat "$tmp/out"
  exit 1
}

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY
rm -rf "$build"
export HX_BUILD_DIR="$build" CMAKE_BUILD_PARALLEL_LEVEL=4
# A compiler cache, where there is one, spares rebuilding the run-time each time.
command -v ccache >/dev/null && export CMAKE_CXX_COMPILER_LAUNCHER=ccache
work="$tmp/work"

bash "$src/scripts/run-demo.sh" --keep "$work" >"$tmp/out" 2>&1 &
script_pid=$!
for _ in $(seq 1200); do
  grep -q '^  DISPLAY=' "$tmp/out" && break
  kill -0 "$script_pid" 2>/dev/null || fail "run-demo.sh ended early"
  sleep 0.5
done
line=$(grep '^  DISPLAY=' "$tmp/out") || fail "no DISPLAY line"
display=$(sed 's/^  DISPLAY=\([^ ]*\) XAUTHORITY=.*/\1/' <<<"$line")
authority=$(sed 's/.* XAUTHORITY=//' <<<"$line")

# The window, by its title, in the window tree of the virtual display.
tree=$(DISPLAY=$display XAUTHORITY=$authority xwininfo -root -tree) || fail "cannot read the window tree"
grep -q '"Database Sample"' <<<"$tree" || fail "no window \"Database Sample\" in: $tree"

# A PNG of the window: the signature, a size that a real picture has, and the
# width and height of the window with its frame.
picture="$work/prefdemo.png"
grep -qF "Picture of its window: $picture" "$tmp/out" || fail "where the picture is is not said"
[ -f "$picture" ] || fail "no $picture"
size=$(stat -c %s "$picture")
[ "$size" -gt 5000 ] || fail "the picture has $size bytes only"
[ "$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG"
read -r width height < <(od -An -tu1 -j16 -N8 "$picture" |
  awk '{ printf "%d %d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
[ "$width" -ge 400 ] && [ "$width" -le 440 ] && [ "$height" -ge 237 ] && [ "$height" -le 290 ] ||
  fail "the picture is ${width}x${height}, not the window's size"
grep -q 'ssh -X' "$tmp/out" || fail "no word of ssh -X"
grep -q -- '--vnc' "$tmp/out" || fail "no word of --vnc"

# Ending the script (Ctrl+C in a terminal; here, where a background job
# ignores SIGINT, SIGTERM) ends the program and the virtual display.
kill "$script_pid"
wait "$script_pid" || true
script_pid=""
if DISPLAY=$display XAUTHORITY=$authority xwininfo -root >/dev/null 2>&1; then
  fail "the virtual display $display outlived the script"
fi

# prefdemo and nothing else was linked: no test, no benchmark, no tool (the
# run-time it needs is a shared library).
built=$(find "$HX_BUILD_DIR" -path "$HX_BUILD_DIR/CMakeFiles" -prune -o -type f -executable \
  ! -name "*.so*" -newer "$HX_BUILD_DIR/CMakeCache.txt" -print | sed "s|^$HX_BUILD_DIR/||" | sort)
[ "$built" = "demo/prefdemo/prefdemo" ] || fail "built more than prefdemo: $built"
grep -q '_test' "$HX_BUILD_DIR/build.ninja" && fail "test targets in the build folder"

# --vnc serves the virtual display on localhost: a VNC server greets there.
: >"$tmp/out"
bash "$src/scripts/run-demo.sh" --vnc "$work" >"$tmp/out" 2>&1 &
script_pid=$!
for _ in $(seq 600); do
  grep -q '^VNC server on the virtual display: localhost:' "$tmp/out" && break
  kill -0 "$script_pid" 2>/dev/null || fail "run-demo.sh --vnc ended early"
  sleep 0.5
done
port=$(sed -n 's/^VNC server on the virtual display: localhost:\([0-9]*\) .*password [0-9a-f]\{12\}$/\1/p' "$tmp/out")
[ -n "$port" ] || fail "no VNC port and password said"
exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "nothing listens on port $port"
read -r -t 10 greeting <&3 || true
exec 3>&-
[[ "$greeting" == RFB\ 003.* ]] || fail "port $port said \"$greeting\", not a VNC greeting"
kill "$script_pid"
wait "$script_pid" || true
script_pid=""

echo "run-demo.sh without a display: ${width}x${height} picture of $size bytes; only prefdemo built; VNC on port $port"
