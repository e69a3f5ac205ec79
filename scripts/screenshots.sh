#!/bin/sh
# Renders every window of the program in its main states to PNG files, offscreen (no desktop
# needed):  scripts/screenshots.sh [OUTDIR]   (default: build/screenshots)
set -eu
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
if [ ! -f build/build.ninja ] && [ ! -f build/Makefile ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j2 --target render_windows
QT_QPA_PLATFORM=offscreen ./build/tools/render_windows "$out"
echo "screenshots in $out"
