#!/usr/bin/env bash
# Set-up, build, play and test on Debian 12.
#   ./bv.sh play   install what is missing, build, and play the bundled demo game
#   ./bv.sh test   install what is missing, build, and run every test (also under the sanitizers),
#                  then each fuzz target for a few seconds
#   ./bv.sh fuzz [seconds]   build the fuzz targets and run each for that long (300 by default)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libepoxy-dev libegl-mesa0 libgl1-mesa-dri
  zlib1g-dev libpng-dev libjpeg-dev libgif-dev libtiff-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2
  libopenal-dev libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont libenet-dev libffi-dev
  libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev
  clang libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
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

# The fuzz targets (fuzz/), built by clang with libFuzzer and the sanitizers: first each
# runs once over its seeds and the crash inputs kept in the tree, then each fuzzes for
# the given seconds, a few at a time. What they find is kept in build-fuzz/fuzz/corpus;
# an input that fails a target is written to build-fuzz/fuzz/crashes.
fuzz() {  # fuzz <seconds per target>
  local seconds=$1
  CC=clang CXX=clang++ build build-fuzz -DBV_FUZZ=ON -DBV_BUILD_TESTS=OFF
  (cd build-fuzz && ctest --output-on-failure -j"$(nproc)")
  local dir=build-fuzz/fuzz jobs running=0 failed=()
  jobs=$(nproc)
  [ "$jobs" -gt 4 ] && jobs=4
  mkdir -p "$dir/crashes"
  local targets
  mapfile -t targets < "$dir/targets.txt"
  for t in "${targets[@]}"; do
    [ -z "$t" ] && continue
    mkdir -p "$dir/corpus/$t"
    (
      "$dir/bv_fuzz_$t" -max_total_time="$seconds" -timeout=20 -close_fd_mask=3 \
        -artifact_prefix="$dir/crashes/$t-" "$dir/corpus/$t" "$dir/seeds/$t" "fuzz/regressions/$t" \
        > "$dir/$t.log" 2>&1 && echo 0 > "$dir/$t.rc" || echo $? > "$dir/$t.rc"
    ) &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
  done
  wait
  for t in "${targets[@]}"; do
    [ -z "$t" ] && continue
    if [ "$(cat "$dir/$t.rc")" != 0 ]; then
      failed+=("$t")
      tail -n 60 "$dir/$t.log"
    else
      echo "fuzz $t: $(grep -m1 '^Done ' "$dir/$t.log")"
    fi
  done
  if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzz targets failed: ${failed[*]} (inputs in $dir/crashes)" >&2
    return 1
  fi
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
    if command -v clang++ > /dev/null; then
      fuzz 8
    else
      echo "clang is not installed: the fuzz targets are not run"
    fi
    ;;
  fuzz)
    install_missing
    fuzz "${2:-300}"
    ;;
  *)
    echo "usage: $0 play|test|fuzz [seconds]" >&2
    exit 2
    ;;
esac
