#!/usr/bin/env bash
# The editor's command-line options, without a display: --version prints
# the project's version, --help the options in the locale's language, and an
# unknown option is refused. (A file argument: test_second_start.sh.)
#   test_options.sh EDITOR VERSION
set -euo pipefail
editor=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
unset DISPLAY WAYLAND_DISPLAY

# option | locale | exit status | a line the output must hold exactly
while IFS='|' read -r option locale status line; do
  out=$(LC_ALL=$locale LANG=$locale "$editor" "$option" 2>&1) && got=0 || got=$?
  [ "$got" = "$status" ] || { echo "$out" >&2; fail "$option ($locale): exit $got, not $status"; }
  grep -qxF -- "$line" <<<"$out" || { echo "$out" >&2; fail "$option ($locale): no line \"$line\""; }
done <<EOF_CASES
--version|C.UTF-8|0|Norvia Preset Editor $version
-v|de_DE.UTF-8|0|Norvia Preset Editor $version
--help|C.UTF-8|0|  norvia-preset-editor [OPTION…] [FILE]
--help|C.UTF-8|0|  -v, --version              Print the program's name and version
--help|de_DE.UTF-8|0|  -v, --version              Programmname und Version ausgeben
--help|de_DE.UTF-8|0|Bearbeitet die Presets der Verstärker RK614, RK856 und QSB61.
--no-such-option|C.UTF-8|1|Unknown option --no-such-option
EOF_CASES
echo "options ok"
