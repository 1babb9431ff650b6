#!/usr/bin/env bash
# Installs what building, running and testing Hollowmere needs on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev \
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libssl-dev libicu-dev \
  qt6-svg-dev breeze-icon-theme fonts-noto-color-emoji \
  fonts-dejavu-core >/dev/null
