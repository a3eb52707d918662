#!/usr/bin/env bash
# Installs the Debian packages the editor, its tests, benchmarks and fuzzer need.
# Shared by run.sh, test.sh and .ci/run so the install lines live in one place.
# Only packages that are missing are installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtkmm-3.0-dev librsvg2-dev libsodium-dev nlohmann-json3-dev
  libsoup-3.0-dev glib-networking ca-certificates
  libgtest-dev libgmock-dev googletest libbenchmark-dev libx11-dev libxdamage-dev libxtst-dev
  python3-scipy
  clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick fonts-dejavu-core locales
  desktop-file-utils appstream libxml2-utils shared-mime-info dbus-daemon
  openssl gettext
  debhelper dpkg-dev fakeroot lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The interface tests run the program once in German; it needs the locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the locale de_DE.UTF-8"
  $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
