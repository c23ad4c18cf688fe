#!/usr/bin/env bash
# Runs every benchmark executable of a build folder: ./bench/run.sh BUILD_DIR
set -euo pipefail
build="${1:-build-bench}"
cd "$(dirname "$0")/.."
status=0
shopt -s nullglob
for exe in "$build"/bin/*_bench; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  # The files the previous benchmark wrote go to the disk first, not during this one.
  sync
  "$exe" || status=1
done
exit $status
