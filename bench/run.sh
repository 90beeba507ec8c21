#!/bin/sh
# Builds korvex-bench in Release (when needed) and runs every benchmark with
# repetitions, then the memory report. Extra arguments go to korvex-bench.
#
#   bench/run.sh                          # all, 5 repetitions
#   REPS=10 bench/run.sh --benchmark_filter='Load|Save'
#   BUILD_DIR=/path/to/build bench/run.sh
#   CPU=0 bench/run.sh                    # pinned to one core (taskset), steadier on a shared VM
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench}
REPS=${REPS:-5}
OUT=${OUT:-${TMPDIR:-/tmp}/korvex-bench-$(date +%Y%m%d-%H%M%S).json}

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$BUILD_DIR/CMakeCache.txt"; then
  echo "warning: $BUILD_DIR is not a Release build; timings will not be comparable" >&2
fi
ninja -C "$BUILD_DIR" -j2 korvex-bench

PIN=
if [ -n "${CPU:-}" ]; then PIN="taskset -c $CPU"; fi

echo "load before the run: $(cat /proc/loadavg)"
$PIN "$BUILD_DIR/bin/korvex-bench" \
  --benchmark_repetitions="$REPS" \
  --benchmark_display_aggregates_only=true \
  --benchmark_out="$OUT" --benchmark_out_format=json \
  --memory "$@"
echo "every repetition: $OUT"
