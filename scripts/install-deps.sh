#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Idempotent: only what dpkg does not show as installed is fetched, and the
# package lists are refreshed once, only when something must be installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ccache git
  libbullet-dev librecast-dev libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core
  libpng-dev libsqlite3-dev nlohmann-json3-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
