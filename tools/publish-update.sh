#!/bin/sh
# Makes the folder an update server publishes: the offered file, its
# signature, and the signed offer naming its revision, file name and size.
#
#   tools/publish-update.sh --key SECRET_KEY_FILE --revision N FILE OUTPUT_FOLDER
#
# Upload OUTPUT_FOLDER's four files to /updates/PresetEditor/Vollversion-User/
# on the update server. The signer is norvia-sign-update from the build tree
# (tools/), found through $NORVIA_SIGN_UPDATE or on the PATH. A new key pair:
#   norvia-sign-update keygen SECRET_KEY_FILE     (prints the public key for
#                                                  NORVIA_UPDATE_PUBLIC_KEY)
set -eu

usage() {
  echo "usage: $0 --key SECRET_KEY_FILE --revision N FILE OUTPUT_FOLDER" >&2
  exit 2
}

key=""
revision=""
while [ $# -gt 0 ]; do
  case "$1" in
    --key) [ $# -ge 2 ] || usage; key=$2; shift 2 ;;
    --revision) [ $# -ge 2 ] || usage; revision=$2; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] && [ -n "$key" ] && [ -n "$revision" ] || usage
file=$1
out=$2

signer=${NORVIA_SIGN_UPDATE:-norvia-sign-update}
command -v "$signer" >/dev/null 2>&1 || { echo "$0: no signer $signer (set NORVIA_SIGN_UPDATE)" >&2; exit 1; }

case "$revision" in
  ''|*[!0-9]*) echo "$0: the revision must be a number: $revision" >&2; exit 1 ;;
esac
[ -f "$file" ] || { echo "$0: no file $file" >&2; exit 1; }
name=$(basename -- "$file")
"$signer" check-name "$name"
size=$(wc -c < "$file" | tr -d ' ')
limit=268435456
[ "$size" -le "$limit" ] || { echo "$0: $name is larger than 256 MiB" >&2; exit 1; }

mkdir -p -- "$out"
cp -- "$file" "$out/$name"
"$signer" sign "$key" "$out/$name" > "$out/$name.sig"
# CR LF lines, as the offers have always been written.
printf '[Preset Editor]\r\nRevision: "%s"\r\nDate: "%s"\r\nFilename: "%s"\r\nSize: "%s"\r\n' \
  "$revision" "$(date -u +%Y-%m-%d)" "$name" "$size" > "$out/upgrade.txt"
"$signer" sign "$key" "$out/upgrade.txt" > "$out/upgrade.txt.sig"
echo "$out: upgrade.txt, upgrade.txt.sig, $name, $name.sig (revision $revision, $size bytes)"
