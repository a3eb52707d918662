#!/usr/bin/env bash
# The editor as a desktop program in a session with a message bus: started
# with a file it opens the file; a second start with a file hands the file
# to the running program and ends; a refused file shows the open error.
#   test_second_start.sh EDITOR NVP
set -euo pipefail
# A message bus of the test's own, so no other running copy is reached.
if [ -z "${NORVIA_OWN_BUS:-}" ]; then
  NORVIA_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
editor=$1
nvp=$2
dir=$(mktemp -d)
trap '[ -z "${pid:-}" ] || kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"

wait_window() {  # title regex; fails after 10 s
  for _ in $(seq 1 100); do
    xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

cd "$dir"
"$nvp" new RK614 -o two.nvp >/dev/null
"$nvp" new QSB61 -o bass.nvp >/dev/null
echo "not a preset" > bad.nvp

# First start, with a relative file name.
"$editor" two.nvp >"$dir/first.log" 2>&1 &
pid=$!
wait_window '^RK614 Preset-Editor$' || { cat "$dir/first.log" >&2; fail "the file given at start was not opened"; }

# A second start hands its file over and ends at once; the running program
# closes the unchanged preset and opens the new one.
timeout 20 "$editor" "$dir/bass.nvp" || fail "the second start did not end"
wait_window '^QSB61 Preset-Editor$' || fail "the running program did not open the handed-in file"
kill -0 "$pid" 2>/dev/null || fail "the first program ended"
gone=0
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name '^RK614 Preset-Editor$' >/dev/null 2>&1 || { gone=1; break; }
  sleep 0.1
done
[ "$gone" = 1 ] || fail "the first preset is still open"

# A file that is no preset: the open error, and the open preset stays closed.
timeout 20 "$editor" "$dir/bad.nvp" || fail "the third start did not end"
wait_window '^Error!$' || fail "no error dialog for a damaged file"
echo "second start ok"
