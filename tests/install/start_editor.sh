# Sourced by the install tests. start_installed_editor EDITOR LOG starts an
# installed editor from / under the running X server and waits until its own
# main window is shown (found by the process, so another test's editor on
# the same server does not count); it fails when the program ends first, shows
# no window, or reports that it did not find its run-time data. Sets
# editor_pid; the caller's exit trap ends the program.
start_installed_editor() {
  local editor=$1 log=$2
  [ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"
  (cd / && exec "$editor") >"$log" 2>&1 &
  editor_pid=$!
  local shown=0
  for _ in $(seq 1 100); do
    if xdotool search --pid "$editor_pid" --name '^Norvia - Preset Editor' >/dev/null 2>&1; then shown=1; break; fi
    kill -0 "$editor_pid" 2>/dev/null || { cat "$log" >&2; fail "the editor ended at start"; }
    sleep 0.1
  done
  [ "$shown" = 1 ] || { cat "$log" >&2; fail "no main window"; }
  if grep -q 'not found' "$log"; then cat "$log" >&2; fail "the editor did not find its data"; fi
}
