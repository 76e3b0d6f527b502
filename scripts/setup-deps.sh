#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and runs with. Idempotent: does
# nothing when everything is present. Needs root or sudo only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev libmd-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libcairo2-dev libfreetype-dev
  fonts-dejavu-core fonts-wqy-microhei python3
  xvfb xauth xdotool
  clang-14 libclang-rt-14-dev strace
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
