#!/usr/bin/env bash
# The long run of the kill test: veltrona-cli store killed at ROUNDS random moments and a real-time
# virtual upload at ROUNDS/4, each followed by a new start; every clocking must end up in the day
# files exactly once. Takes a few minutes. BUILD_DIR, ROUNDS (default 64) and SEED (default: the
# time, printed so a failing run can be repeated) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
rounds=${ROUNDS:-64}
seed=${SEED:-$(date +%s)}
echo "kill test: $rounds rounds, seed $seed"
cmake --build "$build" --target cli_Kill_test veltrona-cli
VELTRONA_KILL_ROUNDS=$rounds VELTRONA_KILL_SEED=$seed QT_QPA_PLATFORM=offscreen \
    "$build/tests/cli_Kill_test"
