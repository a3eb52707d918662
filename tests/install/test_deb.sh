#!/usr/bin/env bash
# Builds the Debian package with scripts/make-deb.sh into a temporary folder,
# checks it with lintian, compares its files with what `cmake --install`
# installs, and runs the programs from the package unpacked into a temporary
# root (not installed), so they must find their data beside themselves.
#   test_deb.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$1
build=$2
version=$3
work=$(mktemp -d)
trap '[ -z "${editor_pid:-}" ] || kill "$editor_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/start_editor.sh"

NORVIA_DEB_JOBS=${NORVIA_DEB_JOBS:-3} "$source_dir/scripts/make-deb.sh" "$work/out" >"$work/build.log" 2>&1 \
  || { tail -50 "$work/build.log" >&2; fail "make-deb.sh"; }
deb=$(tail -1 "$work/build.log")
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
[ "$(basename "$deb")" = "norvia-preset-editor_${version}_${arch}.deb" ] || fail "package named $(basename "$deb")"

# Lintian: every tag is shown; an error or a warning fails.
lintian --display-info --fail-on error,warning "$deb" || fail "lintian"

# Run-time dependencies come from the shared libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libgtkmm-3.0-1v5 libsodium23 libsoup-3.0-0 librsvg2-2 libc6; do
  case "$depends" in *"$lib "*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done

# The package holds what the project's install rules install (man pages
# compressed, libraries in Debian's multiarch folder), and only Debian's own
# files besides.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
cmake --install "$build" --prefix "$work/installed/usr" >/dev/null
(cd "$work/installed" && find . ! -type d | sed 's|^\./||' | sort) >"$work/installed.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' \
  | sed "s|^\./||; s|/man/\(.*\)\.gz\$|/man/\1|; s|^usr/lib/$multiarch/|usr/lib/|" \
  | grep -v -e '^usr/share/doc/norvia-preset-editor/' -e '^usr/share/lintian/overrides/' | sort >"$work/packaged.txt"
diff "$work/installed.txt" "$work/packaged.txt" || fail "the package and cmake --install differ (< installed only, > packaged only)"

# Unpacked, not installed: the programs find their data under this root.
root="$work/root"
dpkg-deb -x "$deb" "$root"
(cd / && "$root/usr/bin/nvp" new RK856 -o "$work/new.nvp") || fail "nvp new RK856"
(cd / && "$root/usr/bin/nvp" check "$work/new.nvp") | grep -qx "$work/new.nvp: ok RK856" || fail "nvp check"
# nvp plot draws through a module of the package, found from nvp's place.
(cd / && "$root/usr/bin/nvp" plot "$work/new.nvp" -o "$work/new.svg") || fail "nvp plot"
grep -q '<svg' "$work/new.svg" || fail "nvp plot wrote no SVG"
(cd / && env -u DISPLAY "$root/usr/bin/norvia-preset-editor" --version) >"$work/version.txt" 2>"$work/version.err" \
  || { cat "$work/version.err" >&2; fail "--version"; }
[ "$(cat "$work/version.txt")" = "Norvia Preset Editor $version" ] || fail "--version printed: $(cat "$work/version.txt")"
[ ! -s "$work/version.err" ] || { cat "$work/version.err" >&2; fail "--version complained"; }
start_installed_editor "$root/usr/bin/norvia-preset-editor" "$work/editor.log"
echo "package $(basename "$deb") ok"
