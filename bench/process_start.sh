#!/usr/bin/env bash
# Start -> main window mapped (and first frame), the editor against a gtkmm
# hello window, started alternately in the same run; medians and their ratio.
#   process_start.sh PROBE HELLO EDITOR NVP [--benchmark_min_time=T] [--runs=N]
source "$(dirname "$0")/process_common.sh"
need_display
: >"$work/hello" ; : >"$work/editor"
missed=0
for _ in $(seq "$runs"); do
  for who in hello editor; do
    program=$hello
    [ "$who" = editor ] && program=$editor
    out=$("$probe" window --settle 0 -- "$program") || missed=$((missed + 1))
    echo "$(field mapped_us "$out") $(field frame_us "$out")" >>"$work/$who"
  done
done
hm=$(awk '$1 != "" { print $1 }' "$work/hello" | median)
em=$(awk '$1 != "" { print $1 }' "$work/editor" | median)
hf=$(awk '$2 != "" { print $2 }' "$work/hello" | median)
ef=$(awk '$2 != "" { print $2 }' "$work/editor" | median)
echo "start to main window mapped, median of $runs (load $(load)):"
echo "  editor $(ms "$em") ms, hello $(ms "$hm") ms, ratio $(ratio "$em" "$hm") (goal <= 1.15)"
echo "start to the main window's first frame:"
echo "  editor $(ms "$ef") ms, hello $(ms "$hf") ms, ratio $(ratio "$ef" "$hf")"
[ "$missed" -eq 0 ] || echo "  ($missed runs saw no window in time)"
