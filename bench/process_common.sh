# Shared by the whole-process benchmark scripts (sourced, not run):
#   SCRIPT PROBE HELLO EDITOR NVP [--benchmark_min_time=T] [--runs=N]
# sets $probe $hello $editor $nvp $runs $work (a temporary folder, removed at
# the end), the environment both programs of a comparison start in, and the
# helpers below. A short --benchmark_min_time (test.sh's quick step) means few
# runs. Timings are reported, never asserted: a loaded machine only makes the
# figures noisy, the ratio to the reference measured alongside stays telling.
set -euo pipefail
probe=$1 hello=$2 editor=$3 nvp=$4
shift 4
runs=${BENCH_RUNS_DEFAULT:-11}
for a in "$@"; do
  case $a in
    --benchmark_min_time=*)
      t=${a#*=}; t=${t%s}
      if awk -v t="$t" 'BEGIN { exit !(t < 0.5) }'; then runs=${BENCH_RUNS_QUICK:-3}; fi ;;
    --runs=*) runs=${a#*=} ;;
  esac
done
work=$(mktemp -d)
bench_cleanup() {
  if [ -n "${bus_pid:-}" ]; then kill "$bus_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap bench_cleanup EXIT

# Both programs of a comparison see the same desktop: no accessibility bus,
# settings in memory, and a session bus of their own, so that neither waits
# for a bus to be started for it. GDK's probe of OpenGL is off: neither
# program draws with GL, and on Xvfb the probe loads the software renderer
# (some 45 MB of LLVM) into both, which would hide the figures compared.
need_display() {
  if [ -z "${DISPLAY:-}" ]; then
    echo "$(basename "$0" .sh): skipped, no X display (run under xvfb-run)"
    exit 0
  fi
  export GDK_GL=disable NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GDK_BACKEND=x11
  local out=""
  if command -v dbus-daemon >/dev/null 2>&1; then
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null) || out=""
  fi
  if [ -n "$out" ]; then
    DBUS_SESSION_BUS_ADDRESS=$(echo "$out" | sed -n 1p)
    bus_pid=$(echo "$out" | sed -n 2p)
    export DBUS_SESSION_BUS_ADDRESS
  fi
}

# The value of KEY in the probe's output held in $2 (empty when missing).
field() { echo "$2" | sed -n "s/^$1=//p" | head -n 1; }

# The median of the numbers on standard input (empty for none).
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# A / B with two decimals, or "n/a".
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "n/a"; else printf "%.2f\n", a / b }'; }

# Microseconds as milliseconds with one decimal; kB as MB with one decimal.
ms() { awk -v v="$1" 'BEGIN { if (v == "") print "n/a"; else printf "%.2f\n", v / 1000 }'; }
mb() { awk -v v="$1" 'BEGIN { if (v == "") print "n/a"; else printf "%.1f\n", v / 1024 }'; }

load() { cut -d' ' -f1-3 /proc/loadavg; }

# An RK856 preset to open, as the editor's users have them.
preset=$work/bench.nvp
"$nvp" new RK856 -o "$preset"
