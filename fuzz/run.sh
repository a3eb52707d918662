#!/usr/bin/env bash
# Builds the reader fuzzer with clang in build-fuzz/ and runs it for SECONDS
# (default 60) on a copy of fuzz/corpus, so the seeds stay as they are.
# Exits non-zero when the fuzzer finds a crash, a sanitizer report or a broken
# invariant; the input that caused it is left in build-fuzz/artifacts/.
# FUZZ_JOBS=N runs N fuzzing processes side by side (libFuzzer's -fork).
set -euo pipefail

seconds="${1:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: fuzz/run.sh [SECONDS]" >&2; exit 2 ;;
esac

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build-fuzz"
jobs="$(nproc 2>/dev/null || echo 4)"

cmake -S "$repo" -B "$build" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNORVIA_FUZZ=ON -DNORVIA_TESTS=OFF -DNORVIA_BENCH=OFF -DNORVIA_SANITIZE=OFF >/dev/null
cmake --build "$build" --target fuzz_reader -j"$jobs"

corpus="$build/corpus-run"
artifacts="$build/artifacts"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp "$repo"/fuzz/corpus/* "$corpus"/

parallel=()
if [ -n "${FUZZ_JOBS:-}" ] && [ "${FUZZ_JOBS}" -gt 1 ]; then parallel=(-fork="$FUZZ_JOBS"); fi

"$build/fuzz/fuzz_reader" "${parallel[@]}" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -dict="$repo/fuzz/reader.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus"
