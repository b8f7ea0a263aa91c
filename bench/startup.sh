#!/bin/sh
# Start-up of the smallest game (one room, one object whose draw ends the game), packed
# with the stripped runner, against a C program that opens a 640x480 OpenGL 3.3 window
# with SDL, draws one textured frame with a shader into a framebuffer of its own and shows
# it, then against a bare one that shows one cleared frame: median wall times and peak
# memory, paired.
#   bench/startup.sh [build folder] [pairs]
# Run it under xvfb-run for a real X server, or with SDL_VIDEODRIVER=offscreen.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
pairs=${2:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/bare_gl" "$here/startup/BareGl.c" $(pkg-config --cflags --libs sdl2 gl)
cc -O2 -o "$work/textured_gl" "$here/startup/TexturedGl.c" $(pkg-config --cflags --libs sdl2 epoxy)
cc -O2 -o "$work/paired_runs" "$here/startup/PairedRuns.c"
strip -o "$work/runner" "$build/app/bv_runner"
"$build/tools/bv_pack" "$here/startup/smallest" "$work/runner" "$work/smallest_game"
"$work/paired_runs" "$pairs" "$work/smallest_game" "$work/textured_gl"
"$work/paired_runs" "$pairs" "$work/smallest_game" "$work/bare_gl"
