#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. BUILD_DIR, BUILD_TYPE and CMAKE_ARGS may be
# set; WERROR=ON (as CI sets it) builds with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DVELTRONA_WERROR=${WERROR:-OFF} ${CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
