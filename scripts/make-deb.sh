#!/usr/bin/env bash
# Builds the Debian package norvia-preset-editor_VERSION_ARCH.deb with
# dpkg-buildpackage and debhelper (debian/). The checkout is only read: its
# files are copied into the build folder and built there.
#   scripts/make-deb.sh [BUILD_DIR]       (default: build/deb in the checkout)
# Prints the path of the package on its last line. NORVIA_DEB_JOBS sets the
# number of parallel compile jobs (default 3).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$source_dir/build/deb}
mkdir -p "$out"
out=$(cd "$out" && pwd)
fail() { echo "make-deb.sh: $*" >&2; exit 1; }

# One version: the project's, which the changelog must have caught up with.
version=$(sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
logged=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "$logged" = "$version" ] || fail "debian/changelog is at $logged, the project at $version: add a changelog entry"

tree="$out/norvia-preset-editor-$version"
rm -rf "$tree"
mkdir -p "$tree"
# The checkout's own files (tracked and new ones, not what .gitignore leaves
# out, such as build folders); a tree without git is copied without build/.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -C "$tree" -xf -
else
  tar -C "$source_dir" --exclude=./build --exclude='./build-*' -cf - . | tar -C "$tree" -xf -
fi

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb="$out/norvia-preset-editor_${version}_${arch}.deb"
rm -f "$deb"
(cd "$tree" &&
   DEB_BUILD_OPTIONS="parallel=${NORVIA_DEB_JOBS:-3} ${DEB_BUILD_OPTIONS:-}" \
   dpkg-buildpackage --build=binary --no-sign)
[ -f "$deb" ] || fail "dpkg-buildpackage made no $deb"
rm -rf "$tree"
echo "$deb"
