#!/usr/bin/env bash
# Installs what is needed, builds, and starts the window program on a fresh copy of the demo
# working directory (build/run), so the repository stays clean, with the demo baton on the
# virtual upload station: the window shows the whole upload in real time. Where there is no
# display it says so and runs the headless demo instead: the shipped upload is stored and
# reported, the baton is downloaded by veltrona-cli, and a night-shift overview drawn.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
cmake --build build --target demo-dir
cli=$PWD/build/app/cli/veltrona-cli
gui=$PWD/build/veltrona
cd build/run
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Starting the window program in build/run with the demo baton on the virtual station."
    echo "The baton is taken off the station 8 seconds after its download has been processed."
    set -x
    exec "$gui" --virtual-station baton.txt --wire-log wire.log
fi
echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are unset): running the headless demo instead."
set -x
"$cli" store Raw.txt
"$cli" upload --virtual-station baton.txt --wire-log wire.log
"$cli" overview --site Alpha --from 2026-12-10 --to 2026-12-11 --night
{ set +x; } 2>/dev/null
echo "Reports, day files and logs written under build/run:"
find . -type f -newer Veltrona.ini | sort
