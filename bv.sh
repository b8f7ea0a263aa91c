#!/usr/bin/env bash
# Set-up, build, play and test on Debian 12.
#   ./bv.sh play   install what is missing, build, and play the bundled demo game
#   ./bv.sh test   install what is missing, build, and run every test (also under the sanitizers)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libegl-mesa0 libgl1-mesa-dri
  zlib1g-dev libpng-dev libjpeg-dev libgif-dev libtiff-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2
  libopenal-dev libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont libenet-dev libffi-dev
  libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev
  xvfb xauth
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {  # build <dir> [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null
  ninja -C "$dir"
}

case "${1:-}" in
  play)
    install_missing
    build build
    exec ./build/demo/brontavel-demo
    ;;
  test)
    install_missing
    build build
    (cd build && ctest --output-on-failure -j"$(nproc)")
    build build-asan -DBV_SANITIZE=ON
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$(nproc)")
    ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
