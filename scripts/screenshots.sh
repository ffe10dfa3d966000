#!/bin/sh
# Takes pictures of every window of the program on a real X server (Xvfb) into
# docs/screenshots, from the ci build's program folder: once at the ordinary scale and
# once at twice the scale, as on a HiDPI screen (name@2x.png).
set -eu
cd "$(dirname "$0")/.."
out="$PWD/docs/screenshots"
mkdir -p "$out"
cd build/ci/bin
xvfb-run -a -s '-screen 0 1024x768x24' ./tabloria-uishots "$out"
QT_SCALE_FACTOR=2 xvfb-run -a -s '-screen 0 2048x1536x24' ./tabloria-uishots "$out"
