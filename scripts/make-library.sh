#!/usr/bin/env bash
# Builds the preset files and description pictures of the model libraries from
# their readable sources, with the project's own writer, so that every
# checksum is right by construction.
#
#   scripts/make-library.sh NVP PICTURES [OUT [SRC]]
#
# NVP is the nvp binary, PICTURES the make_pictures binary (both from a
# build). SRC defaults to data/src/lib, OUT to data/Debug/lib. For each model
# folder under SRC:
#   BASIS/SETUP/*.json, APPS/PRESET/*/*.json   whole preset files (nvp write)
#   SPEAKERS/CHANNEL/*/*.json                  channel files: channel 1 of the
#       written preset, wrapped in SYNC, without ROUTE, GROUP, MUTE and the
#       dynamic EQ, which a speaker import must leave as the wizard built them
#   APPS/DESC/*/*.json                         the pictures FILE.svg and FILEd.svg
# The index files (apps.xml, list.xml, basis.xml) are written by hand in OUT.
# A core test runs this script into a temporary folder and compares the
# result byte for byte with the committed library.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: make-library.sh NVP PICTURES [OUT [SRC]]"
nvp="$(realpath "${1:?$usage}")"
pictures="$(realpath "${2:?$usage}")"
mkdir -p "${3:-$here/data/Debug/lib}"
out="$(realpath "${3:-$here/data/Debug/lib}")"
src="$(realpath "${4:-$here/data/src/lib}")"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# channel_file PRESET > SYNC-FILE
channel_file() {
  awk '
    BEGIN { print "<SYNC>" }
    /^\t<CHANNEL ID="1">$/ { inside = 1; print "\t<CHANNEL>"; next }
    inside && /^\t<\/CHANNEL>$/ { print; inside = 0; done = 1; next }
    inside && /^\t\t<DYNPEQ>$/ { dyn = 1; next }
    inside && dyn { if ($0 ~ /<\/DYNPEQ>$/) dyn = 0; next }
    inside && /^\t\t<(MUTE|ROUTE|GROUP)[ >]/ { next }
    inside { print }
    END { print "</SYNC>"; if (!done) exit 1 }
  ' "$1"
}

cd "$src"
find . -name '*.json' | LC_ALL=C sort | while read -r rel; do
  rel="${rel#./}"
  case "$rel" in
    */APPS/DESC/*)
      preset_src="${rel/\/APPS\/DESC\//\/APPS\/PRESET\/}"
      target="$out/${rel%.json}"
      mkdir -p "$(dirname "$target")"
      "$pictures" "$src/$preset_src" "$src/$rel" "$target.svg" "${target}d.svg"
      ;;
    */SPEAKERS/CHANNEL/*)
      target="$out/${rel%.json}.nvp"
      mkdir -p "$(dirname "$target")"
      "$nvp" write "$src/$rel" -o "$tmp/channel.nvp"
      channel_file "$tmp/channel.nvp" > "$target"
      ;;
    *)
      target="$out/${rel%.json}.nvp"
      mkdir -p "$(dirname "$target")"
      "$nvp" write "$src/$rel" -o "$target"
      ;;
  esac
done
