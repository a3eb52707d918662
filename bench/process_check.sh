#!/usr/bin/env bash
# nvp check of one file, the whole process, against xmllint --noout of the
# same file; medians of runs taken in turns, and their ratio.
#   process_check.sh PROBE HELLO EDITOR NVP [--benchmark_min_time=T] [--runs=N]
BENCH_RUNS_DEFAULT=15 BENCH_RUNS_QUICK=3
source "$(dirname "$0")/process_common.sh"
if ! command -v xmllint >/dev/null 2>&1; then
  echo "process_check: skipped, xmllint is not installed (libxml2-utils)"
  exit 0
fi
batch=40  # runs per probe call; the median of each batch is one sample
: >"$work/nvp" ; : >"$work/xmllint"
for _ in $(seq "$runs"); do
  field median_us "$("$probe" exec "$batch" "$nvp" check "$preset")" >>"$work/nvp"
  field median_us "$("$probe" exec "$batch" xmllint --noout "$preset")" >>"$work/xmllint"
done
n=$(median <"$work/nvp")
x=$(median <"$work/xmllint")
echo "nvp check of one file, whole process, median of $runs x $batch (load $(load)):"
echo "  nvp $(ms "$n") ms, xmllint --noout $(ms "$x") ms, ratio $(ratio "$n" "$x") (goal <= 0.8)"
