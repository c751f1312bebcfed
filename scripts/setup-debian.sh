#!/usr/bin/env bash
# Installs what is missing of what the build, the tests and the demo need on Debian 12.
#   scripts/setup-debian.sh                 everything, and the npm packages of the tests
#   scripts/setup-debian.sh --demo [--vnc]  only what scripts/run-demo.sh needs to build
#                                           and show prefdemo (--vnc: and its VNC server)
set -euo pipefail

# Building prefdemo and showing it: on a desktop, or on a virtual display
# (Xvfb, openbox for the window's frame, ImageMagick's import for its picture,
# xwininfo to find it). The project's configure step also looks for Qt Designer's
# development files (and the OpenGL widgets they depend on), for the Designer plugin.
demo_packages=(
  cmake ninja-build g++ qt6-base-dev qt6-tools-dev qt6-l10n-tools libqt6opengl6-dev
  libqt6sql6-sqlite qt6-translations-l10n sqlite3
  xvfb xauth openbox imagemagick x11-utils
)
packages=(
  "${demo_packages[@]}"
  clang libclang-rt-14-dev clang-format
  qt6-tools-dev-tools designer-qt6
  libgtest-dev libgmock-dev libbenchmark-dev
  x11vnc
  weston qt6-wayland
  python3 python3-olefile libgsf-bin libwin-hivex-perl libhivex-bin chntpw
  doxygen
  nodejs npm
)
demo_only=false
for arg in "$@"; do
  case $arg in
    --demo) demo_only=true ;;
    --vnc) demo_packages+=(x11vnc) ;;
    *) echo "usage: $0 [--demo [--vnc]]" >&2; exit 2 ;;
  esac
done
$demo_only && packages=("${demo_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  # A Node.js from outside Debian brings its own npm, which Debian's npm conflicts with.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
$demo_only && exit 0

# npm packages used as third-party oracles by the interoperability tests.
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -f "$here/tests/interop/package.json" ] && [ ! -d "$here/tests/interop/node_modules" ]; then
  (cd "$here/tests/interop" && npm ci --no-audit --no-fund)
fi
