#!/usr/bin/env bash
# Builds the game and starts it. Arguments are passed to the game (see `solitaire --help`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/app/solitaire" "$@"
