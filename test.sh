#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under AddressSanitizer
# and UndefinedBehaviorSanitizer), then runs the benchmarks once in a quick mode
# and the fuzzer briefly, so that neither can rot.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)

echo "== build and test (ASan + UBSan)"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DNORVIA_SANITIZE=ON -DNORVIA_TESTS=ON
cmake --build build/asan -j"$jobs"
# The interface tests need an X server; the core tests do not mind one.
(cd build/asan && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j"$jobs")

echo "== benchmarks (quick mode)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNORVIA_BENCH=ON -DNORVIA_TESTS=OFF
cmake --build build/release -j"$jobs"
for b in build/release/bench/*_bench; do
  [ -x "$b" ] || continue
  xvfb-run -a -s "-screen 0 1920x1080x24" "$b" --benchmark_min_time=0.01
done

if command -v clang++ >/dev/null 2>&1 && [ -x fuzz/run.sh ]; then
  echo "== fuzzing (30 s)"
  fuzz/run.sh 30
fi
echo "== all tests passed"
