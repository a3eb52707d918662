#!/usr/bin/env bash
# Checks of the message catalogue against the sources of a checkout.
#   test_catalogue.sh complete SOURCE_DIR   every text marked in src/ has a
#       German translation in po/de.po that is neither missing, empty nor
#       fuzzy, and the catalogue compiles with msgfmt --check
#   test_catalogue.sh template SOURCE_DIR   po/norvia-preset-editor.pot holds
#       exactly the texts marked in src/ (xgettext run afresh, compared by msgid)
# Nothing is written into the checkout: the fresh template goes to a temporary folder.
set -euo pipefail
mode=$1
src=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$src/po/make-pot.sh" "$tmp/fresh.pot" || fail "xgettext"
[ -s "$tmp/fresh.pot" ] || fail "no marked texts found in $src/src"

case "$mode" in
  complete)
    po="$src/po/de.po"
    stats=$(LC_ALL=C msgfmt --check --statistics -o "$tmp/de.mo" "$po" 2>&1) || { echo "$stats" >&2; fail "msgfmt --check"; }
    echo "de.po: $stats"
    case "$stats" in
      *untranslated*|*fuzzy*) fail "de.po: $stats" ;;
    esac
    # msgcmp counts an untranslated or fuzzy entry as missing.
    LC_ALL=C msgcmp "$po" "$tmp/fresh.pot" || fail "texts marked in the sources without German in de.po (above)"
    ;;
  template)
    pot="$src/po/norvia-preset-editor.pot"
    [ -f "$pot" ] || fail "$pot missing"
    LC_ALL=C msgcmp --use-untranslated "$pot" "$tmp/fresh.pot" \
      || fail "texts marked in the sources that the template lacks: run po/make-pot.sh"
    LC_ALL=C msgcmp --use-untranslated "$tmp/fresh.pot" "$pot" \
      || fail "texts in the template that the sources no longer mark: run po/make-pot.sh"
    ;;
  *) fail "unknown check $mode" ;;
esac
echo "ok"
