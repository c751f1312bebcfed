#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on Debian 12.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools designer-qt6 libqt6opengl6-dev
  libqt6sql6-sqlite libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox sqlite3
  python3 python3-olefile libgsf-bin libwin-hivex-perl libhivex-bin chntpw
  nodejs npm
)

missing=()
for p in "${packages[@]}"; do
  # A Node.js from outside Debian brings its own npm, which Debian's npm conflicts with.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# npm packages used as third-party oracles by the interoperability tests.
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -f "$here/tests/interop/package.json" ] && [ ! -d "$here/tests/interop/node_modules" ]; then
  (cd "$here/tests/interop" && npm ci --no-audit --no-fund)
fi
