#!/usr/bin/env bash
# Resident memory of the editor with an RK856 preset once every page and
# every channel tab has been shown (clicked as a user would), against a gtkmm
# hello window measured in the same run; medians, and the anonymous part.
#   process_memory.sh PROBE HELLO EDITOR NVP [--benchmark_min_time=T] [--runs=N]
BENCH_RUNS_DEFAULT=5 BENCH_RUNS_QUICK=1
source "$(dirname "$0")/process_common.sh"
source "$(dirname "$0")/process_editor_layout.sh"
need_display
clicks=()
for tab in "${page_tabs[@]:1}"; do clicks+=(--click "$tab"); done
# Back to the Crossover and the Parametric EQ page, then their other channels.
for page in 4 5; do
  clicks+=(--click "${page_tabs[$page]}")
  for tab in "${channel_tabs[@]:1}"; do clicks+=(--click "$tab"); done
done
: >"$work/hello" ; : >"$work/editor"
missed=0
for _ in $(seq "$runs"); do
  out=$("$probe" window --settle 1000 -- "$hello") || missed=$((missed + 1))
  echo "$(field rss_kb "$out") $(field anon_kb "$out")" >>"$work/hello"
  out=$("$probe" window --title "$editor_title" --after 300 "${clicks[@]}" --settle 1000 --timeout 60 \
        -- "$editor" "$preset") || { missed=$((missed + 1)); echo "  $(field missed "$out") missed" >&2; }
  echo "$(field rss_kb "$out") $(field anon_kb "$out")" >>"$work/editor"
done
hr=$(awk '$1 > 0 { print $1 }' "$work/hello" | median)
er=$(awk '$1 > 0 { print $1 }' "$work/editor" | median)
ha=$(awk '$2 > 0 { print $2 }' "$work/hello" | median)
ea=$(awk '$2 > 0 { print $2 }' "$work/editor" | median)
echo "resident memory, RK856 preset, every page and tab shown, median of $runs (load $(load)):"
echo "  editor $(mb "$er") MB, hello $(mb "$hr") MB, ratio $(ratio "$er" "$hr") (goal <= 1.3)"
echo "  anonymous: editor $(mb "$ea") MB, hello $(mb "$ha") MB, ratio $(ratio "$ea" "$ha")"
[ "$missed" -eq 0 ] || echo "  ($missed runs did not see every step)"
