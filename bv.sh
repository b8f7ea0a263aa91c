#!/usr/bin/env bash
# Set-up, build, play and test on Debian 12.
#   ./bv.sh play   install what is missing, build the runner, the packer and the demo game
#                  (in Release, in build-play/, no tests), and play the demo
#   ./bv.sh test   install what is missing, build everything, and run every test (also under
#                  the sanitizers, in a clang build that also holds the fuzz targets), then
#                  each fuzz target for a few seconds
#   ./bv.sh fuzz [seconds]   build the fuzz targets and run each for that long (300 by default)
# Builds and test runs use as many jobs as the machine has processors, or BV_JOBS when set.
set -euo pipefail
cd "$(dirname "$0")"

JOBS=${BV_JOBS:-$(nproc)}
if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
  echo "BV_JOBS must be a whole number of jobs, at least 1 (it is \"$JOBS\")" >&2
  exit 2
fi

PACKAGES=(
  build-essential cmake ninja-build pkg-config lld
  libsdl2-dev libx11-dev libxtst-dev libepoxy-dev libegl-mesa0 libgl1-mesa-dri
  zlib1g-dev libpng-dev libjpeg-dev libgif-dev libtiff-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2
  libopenal-dev libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont libenet-dev libffi-dev
  libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev
  clang libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  xvfb xauth openbox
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

# Each stage's time, said as it ends, so that a slow run shows where its time went.
stage() {  # stage <name> <command...>
  local name=$1 start=$SECONDS; shift
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}

configure() {  # configure <dir> [cmake options...]
  local dir=$1 cache=(); shift
  # A compiler cache, where one is installed, makes a build of unchanged sources quick.
  command -v ccache > /dev/null && cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cache[@]}" "$@" > /dev/null
}

build() {  # build <dir> [cmake options...]
  configure "$@"
  ninja -C "$1" -j"$JOBS"
}

run_tests() {  # run_tests <dir> [environment entries...]
  local dir=$1; shift
  (cd "$dir" && env "$@" ctest --output-on-failure -j"$JOBS")
}

# The fuzz targets (fuzz/) are built by clang with libFuzzer and the sanitizers. Their
# seeds and the crash inputs kept in the tree are read once by the build's tests
# (fuzz_*_corpus); then each target fuzzes for the given seconds, a few at a time. What they
# find is kept in <dir>/fuzz/corpus; an input that fails a target is written to
# <dir>/fuzz/crashes.
fuzz_runs() {  # fuzz_runs <build dir> <seconds per target>
  local dir=$1/fuzz seconds=$2 jobs=$JOBS running=0 failed=() start=$SECONDS
  # One target a processor, and no more than four at once.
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
  echo "== fuzz runs: $((SECONDS - start)) s"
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

# Every library built by clang with AddressSanitizer, UBSan and the fuzzer's coverage: one
# build serves both the sanitizers' run of the tests and the fuzz targets.
sanitizer_build() {  # sanitizer_build <dir> [cmake options...]
  local dir=$1; shift
  CC=clang CXX=clang++ build "$dir" -DBV_SANITIZE=ON -DBV_FUZZ=ON "$@"
}

case "${1:-}" in
  play)
    install_missing
    # Only what playing needs: the runner (stripped by the build), the packer and the
    # demo they make; no test is built.
    configure build-play -DCMAKE_BUILD_TYPE=Release -DBV_BUILD_TESTS=OFF
    ninja -C build-play -j"$JOBS" demo_game
    exec ./build-play/demo/brontavel-demo
    ;;
  test)
    install_missing
    # Line tables are what the test build's reports and a debugger's backtraces need; full
    # debug information would cost a quarter of its compile time.
    # Both builds stop at any warning (BV_WERROR); the play build does not.
    stage "build" build build -DBV_WERROR=ON -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
    stage "tests" run_tests build
    stage "sanitizer build" sanitizer_build build-asan -DBV_WERROR=ON
    stage "sanitizer tests" run_tests build-asan ASAN_OPTIONS=detect_leaks=1
    stage "fuzz" fuzz_runs build-asan 8
    ;;
  fuzz)
    install_missing
    # The targets and their seeds only: no test, and the runner and the demo are not fuzzed.
    CC=clang CXX=clang++ configure build-fuzz -DBV_FUZZ=ON -DBV_BUILD_TESTS=OFF
    stage "fuzz build" ninja -C build-fuzz -j"$JOBS" bv_fuzz_all
    stage "fuzz seeds" run_tests build-fuzz
    fuzz_runs build-fuzz "${2:-300}"
    ;;
  *)
    echo "usage: $0 play|test|fuzz [seconds]" >&2
    exit 2
    ;;
esac
