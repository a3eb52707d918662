#!/usr/bin/env bash
# A tab click (the Parametric EQ page) timed from the button press to the
# window's next frame that shows the page: 30 ms after the editor's first
# frame, while the editor may still be building, against the same click 1.5 s
# later, each in a fresh editor; medians and their ratio.
#   process_tab_click.sh PROBE HELLO EDITOR NVP [--benchmark_min_time=T] [--runs=N]
BENCH_RUNS_DEFAULT=11
source "$(dirname "$0")/process_common.sh"
source "$(dirname "$0")/process_editor_layout.sh"
need_display
: >"$work/early" ; : >"$work/late"
missed=0
for _ in $(seq "$runs"); do
  for when in early late; do
    after=30
    [ "$when" = late ] && after=1500
    out=$("$probe" window --title "$editor_title" --click "${page_tabs[5]}" --after "$after" --settle 0 \
          -- "$editor" "$preset") || missed=$((missed + 1))
    field click_us "$out" >>"$work/$when"
  done
done
e=$(median <"$work/early")
l=$(median <"$work/late")
echo "tab click to the new page's first frame, median of $runs (load $(load)):"
echo "  30 ms after the first frame $(ms "$e") ms, 1.5 s later $(ms "$l") ms, ratio $(ratio "$e" "$l") (goal <= 1.5, and <= 16 ms quiet)"
[ "$missed" -eq 0 ] || echo "  ($missed runs did not see the click's frame)"
