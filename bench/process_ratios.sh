#!/bin/sh
# Whole-process figures of korvex-lng on one language file, against the
# baseline walk run as a process of its own (korvex-bench --baseline-walk):
# wall time, CPU time (user + system) and peak resident size, measured with
# /usr/bin/time, median of N rounds. Each round runs the walk, stats, check and
# resave (on a copy of the file) back to back, so that all four see the same
# load on the machine.
#
#   bench/process_ratios.sh                      # M corpus, 5 rounds
#   bench/process_ratios.sh FILE [N]             # another file, N rounds
#   CPU=0 bench/process_ratios.sh                # pinned to one core (taskset)
#   BIN_DIR=/path/to/bin bench/process_ratios.sh # korvex-lng and korvex-bench from there
#
# The programs come from $BIN_DIR (default: build-bench/bin, built in Release
# by bench/run.sh). The corpus files are those of korvex-bench
# ($TMPDIR/korvex-bench-corpus-{s,m,l}/corpus01.lng); run korvex-bench once to
# generate them.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN_DIR=${BIN_DIR:-$ROOT/build-bench/bin}
FILE=${1:-${TMPDIR:-/tmp}/korvex-bench-corpus-m/corpus01.lng}
RUNS=${2:-5}
TIME=/usr/bin/time

for p in "$BIN_DIR/korvex-lng" "$BIN_DIR/korvex-bench" "$TIME"; do
  if [ ! -x "$p" ]; then
    echo "process_ratios.sh: $p not found (build with bench/run.sh; /usr/bin/time comes from Debian's \"time\")" >&2
    exit 2
  fi
done
if [ ! -f "$FILE" ]; then
  echo "process_ratios.sh: no file $FILE (korvex-bench generates the corpora at its first run)" >&2
  exit 2
fi

PIN=
if [ -n "${CPU:-}" ]; then PIN="taskset -c $CPU"; fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvex-process-ratios-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
SIZE=$(stat -c %s "$FILE")
COPY=$WORK/resaved.lng

# One measurement: "name wall_s cpu_s peak_kb" appended to $WORK/figures.
# Exit status 1 of check (findings of kind error) counts as a normal end.
measure() {
  name=$1
  shift
  if ! $TIME -f "$name %e %U %S %M" -o "$WORK/one" $PIN "$@" >/dev/null 2>"$WORK/err"; then
    if ! [ "$name" = check ] || ! grep -q '^Command exited with non-zero status 1$' "$WORK/one"; then
      echo "process_ratios.sh: $name failed:" >&2
      cat "$WORK/err" "$WORK/one" >&2
      exit 1
    fi
  fi
  grep -v '^Command exited' "$WORK/one" | awk '{ print $1, $2, $3 + $4, $5 }' >>"$WORK/figures"
}

echo "file: $FILE ($SIZE bytes), $RUNS rounds${CPU:+, pinned to CPU $CPU}"
echo "load before: $(cat /proc/loadavg)"
: >"$WORK/figures"
i=0
while [ "$i" -lt "$RUNS" ]; do
  measure walk "$BIN_DIR/korvex-bench" --baseline-walk "$FILE"
  measure stats "$BIN_DIR/korvex-lng" stats "$FILE"
  measure check "$BIN_DIR/korvex-lng" check "$FILE"
  cp "$FILE" "$COPY"
  measure resave "$BIN_DIR/korvex-lng" resave "$COPY"
  i=$((i + 1))
done
echo "load after:  $(cat /proc/loadavg)"

# Medians per program, then the ratios to the walk.
awk -v size="$SIZE" '
  function median(list, n,   i, j, t, a) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++)
      for (j = i + 1; j <= n; j++)
        if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { wall[$1] = wall[$1] " " $2; cpu[$1] = cpu[$1] " " $3; peak[$1] = peak[$1] " " $4
    if (!($1 in seen)) { seen[$1] = 1; order[++count] = $1 } }
  END {
    w0 = median(wall["walk"]); c0 = median(cpu["walk"])
    printf "%-8s %9s %7s %9s %7s %10s %8s\n", "program", "wall s", "ratio", "cpu s", "ratio", "peak MB", "x file"
    for (k = 1; k <= count; k++) {
      p = order[k]; w = median(wall[p]); c = median(cpu[p]); m = median(peak[p]) * 1024
      printf "%-8s %9.2f %7.2f %9.2f %7.2f %10.1f %8.2f\n", p, w, w / w0, c, c / c0, m / 1e6, m / size
    }
  }' "$WORK/figures"
echo "medians of $RUNS rounds; ratio = median / median of the walk; peak = maximum resident size of the process"
