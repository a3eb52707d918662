#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNORVIA_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)"
if [ -x build/release/norvia-preset-editor ]; then
  # The editor finds its data folder next to its executable.
  exec build/release/norvia-preset-editor "$@"
fi
# The graphical editor is not built yet: show what the command-line tool offers.
build/release/nvp --help
