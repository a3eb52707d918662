#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, validates the desktop
# integration files there, and starts the installed editor from an unrelated
# folder under the running X server: it must find its data in the prefix.
#   test_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap '[ -z "${editor_pid:-}" ] || kill "$editor_pid" 2>/dev/null || true; rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/start_editor.sh"

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/norvia-preset-editor bin/nvp share/man/man1/nvp.1 share/man/man1/norvia-preset-editor.1 \
         share/norvia-preset-editor/Debug/editor.css \
         share/norvia-preset-editor/Debug/main_editor_EN.png \
         share/applications/org.norvia.PresetEditor.desktop \
         share/metainfo/org.norvia.PresetEditor.metainfo.xml \
         share/mime/packages/norvia-preset-editor.xml \
         share/icons/hicolor/48x48/apps/org.norvia.PresetEditor.png \
         share/icons/hicolor/128x128/apps/org.norvia.PresetEditor.png \
         share/icons/hicolor/256x256/apps/org.norvia.PresetEditor.png \
         share/icons/hicolor/scalable/apps/org.norvia.PresetEditor.svg \
         share/locale/de/LC_MESSAGES/norvia-preset-editor.mo; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done
[ "$(readlink "$prefix/share/norvia-preset-editor/DEBUG")" = Debug ] || fail "DEBUG link missing"
# The program modules, loaded on demand from the installed library folder.
for module in nvp-plot.so norvia-svg.so; do
  [ -n "$(find "$prefix" -path "*/norvia-preset-editor/$module")" ] || fail "$module not installed"
done
for size in 48 128 256; do
  got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/org.norvia.PresetEditor.png")
  [ "$got" = "${size}x${size}" ] || fail "icon ${size}: $got"
done

desktop-file-validate "$prefix/share/applications/org.norvia.PresetEditor.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.norvia.PresetEditor.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net "$prefix/share/metainfo/org.norvia.PresetEditor.metainfo.xml"
xmllint --noout "$prefix/share/mime/packages/norvia-preset-editor.xml"

# The MIME database built from our file knows *.nvp by name and by content.
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
grep -q 'application/x-norvia-preset' "$prefix/share/mime/globs2" || fail "glob not in the database"
grep -q '<PRESET DEVICE=' "$prefix/share/mime/magic" || fail "magic rule not in the database"

# The installed catalogue gives the German texts.
got=$(LANGUAGE=de LC_ALL=C.UTF-8 TEXTDOMAINDIR="$prefix/share/locale" gettext -d norvia-preset-editor "Cancel")
[ "$got" = "Abbrechen" ] || fail "installed catalogue: \"Cancel\" is \"$got\""

# The installed nvp works from anywhere.
(cd / && "$prefix/bin/nvp" new RK856 -o "$prefix/x.nvp" && "$prefix/bin/nvp" check "$prefix/x.nvp") \
  | grep -q ': ok RK856' || fail "installed nvp"
# Its plot finds the drawing module in the installed library folder.
(cd / && "$prefix/bin/nvp" plot "$prefix/x.nvp" -o "$prefix/x.png") || fail "installed nvp plot"
[ "$(head -c 4 "$prefix/x.png" | tail -c 3)" = PNG ] || fail "installed nvp plot wrote no PNG"

# The installed editor, started from /, finds its data in the prefix and
# shows its main window.
start_installed_editor "$prefix/bin/norvia-preset-editor" "$prefix/editor.log"
echo "installed tree ok"
