#!/usr/bin/env bash
# Formats every C++ source of the project with the repository's .clang-format; with --check it
# changes nothing and fails when a file differs. Needs no build directory, so CI runs it first.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
mapfile -d '' files < <(find app baton processing sites reports platform tests bench \
  -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = --check ]; then
  "$clang_format" --dry-run --Werror "${files[@]}"
else
  "$clang_format" -i "${files[@]}"
fi
