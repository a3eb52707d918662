#!/usr/bin/env bash
# Builds the reader fuzzer with clang in build-fuzz/ and runs it.
#
#   fuzz/run.sh [SECONDS]          a short run (default 60 s) on a fresh copy of
#                                  fuzz/corpus, so the seeds stay as they are;
#                                  then the round trip through the writer
#                                  (fuzz_roundtrip) and the measurement reader
#                                  (fuzz_measurement, on fuzz/corpus_measurement)
#                                  as long, each on another copy
#   fuzz/run.sh --long [MINUTES]   the long run (default 60 minutes): FUZZ_JOBS
#                                  processes side by side (default 8), on a corpus
#                                  kept in build-fuzz/corpus-long between runs and
#                                  seeded from fuzz/corpus; libFuzzer's output goes
#                                  to build-fuzz/long-<date>.log as well
#
# FUZZ_JOBS=N runs N fuzzing processes side by side (libFuzzer's -fork) in
# either mode. The runs keep AddressSanitizer's quarantine small, so memory
# stays flat over hours, and cap inputs near the size of the largest real
# preset file (under 6 KiB). Exits non-zero when the fuzzer finds a crash, a
# sanitizer report or a broken invariant; the input that caused it is left
# in build-fuzz/artifacts/. Add every such input to fuzz/corpus/ with a test.
set -euo pipefail

long=0
if [ "${1:-}" = "--long" ]; then
  long=1
  shift
fi
amount="${1:-}"
case "$amount" in
  '') ;;
  *[!0-9]*) echo "usage: fuzz/run.sh [SECONDS] | fuzz/run.sh --long [MINUTES]" >&2; exit 2 ;;
esac
if [ "$long" = 1 ]; then
  seconds=$(( ${amount:-60} * 60 ))
  jobs="${FUZZ_JOBS:-8}"
else
  seconds="${amount:-60}"
  jobs="${FUZZ_JOBS:-1}"
fi

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build-fuzz"
build_jobs="$(nproc 2>/dev/null || echo 4)"
if [ "$build_jobs" -gt 4 ]; then build_jobs=4; fi

cmake -S "$repo" -B "$build" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNORVIA_FUZZ=ON -DNORVIA_TESTS=OFF -DNORVIA_BENCH=OFF -DNORVIA_SANITIZE=OFF -DNORVIA_UI=OFF >/dev/null
cmake --build "$build" --target fuzz_reader fuzz_roundtrip fuzz_measurement -j"$build_jobs"

artifacts="$build/artifacts"
mkdir -p "$artifacts"
if [ "$long" = 1 ]; then
  corpus="$build/corpus-long"
  mkdir -p "$corpus"
  cp -n "$repo"/fuzz/corpus/* "$corpus"/
else
  corpus="$build/corpus-run"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$repo"/fuzz/corpus/* "$corpus"/
fi

parallel=()
if [ "$jobs" -gt 1 ]; then parallel=(-fork="$jobs" -ignore_crashes=0); fi

export ASAN_OPTIONS="quarantine_size_mb=8:malloc_context_size=10:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
run=("$build/fuzz/fuzz_reader" "${parallel[@]}" -max_total_time="$seconds" -max_len=6144 -timeout=10
  -rss_limit_mb=2048 -dict="$repo/fuzz/reader.dict" -artifact_prefix="$artifacts/" -print_final_stats=1
  "$corpus")
if [ "$long" = 1 ]; then
  log="$build/long-$(date +%Y%m%d-%H%M%S).log"
  echo "long run: $jobs jobs for $seconds s, log in $log" >&2
  "${run[@]}" 2>&1 | tee "$log"
  exit "${PIPESTATUS[0]}"
fi
"${run[@]}"

# Whatever the reader makes of an input, the writer refuses it with a reason
# or writes a file the reader takes and that writes again unchanged.
roundtrip_corpus="$build/corpus-roundtrip"
rm -rf "$roundtrip_corpus"
mkdir -p "$roundtrip_corpus"
cp "$repo"/fuzz/corpus/* "$roundtrip_corpus"/
"$build/fuzz/fuzz_roundtrip" "${parallel[@]}" -max_total_time="$seconds" -max_len=6144 -timeout=10 \
  -rss_limit_mb=2048 -dict="$repo/fuzz/reader.dict" -artifact_prefix="$artifacts/roundtrip-" -print_final_stats=1 \
  "$roundtrip_corpus"

# Measurement files (up to 64 KiB: real exports run to hundreds of KiB, the
# reader's paths show in far less): the reader, the grid, the derived phase,
# the smoothing and the fit.
measurement_corpus="$build/corpus-measurement"
rm -rf "$measurement_corpus"
mkdir -p "$measurement_corpus"
cp "$repo"/fuzz/corpus_measurement/* "$measurement_corpus"/
"$build/fuzz/fuzz_measurement" "${parallel[@]}" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$artifacts/measurement-" -print_final_stats=1 "$measurement_corpus"
