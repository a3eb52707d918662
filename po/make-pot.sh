#!/usr/bin/env bash
# Writes the message template of every text marked in src/ with _(), C_()
# or N_() to OUTPUT (default: po/norvia-preset-editor.pot). Run from anywhere.
# The program has no bug address of its own, so xgettext's note about it is dropped.
#   po/make-pot.sh [OUTPUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/po/norvia-preset-editor.pot}")
cd "$root"
mapfile -t files < <(find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
xgettext --from-code=UTF-8 --language=C++ \
  -k --keyword=_ --keyword=N_ --keyword=C_:1c,2 --keyword=NC_:1c,2 \
  --add-comments=Translators: --sort-by-file \
  --package-name=norvia-preset-editor --msgid-bugs-address= \
  -o "$out" "${files[@]}" \
  2> >(grep -v -e 'msgid-bugs-address' -e 'Makevars' -e 'MSGID_BUGS_ADDRESS' -e 'command line option' >&2)
