#!/usr/bin/env bash
# Installs what building, running and testing the converter needs on
# Debian 12. Idempotent: installs only the packages that are missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
  libavutil-dev libmpv-dev libjpeg62-turbo-dev xvfb xauth ffmpeg x11-apps imagemagick
  clang-format fonts-dejavu-core libxcb1-dev libxcb-shape0-dev ccache desktop-file-utils appstream
  picom xdotool x11-utils libx11-dev libxext-dev clang libclang-rt-14-dev dbus-daemon
  at-spi2-core python3-pyatspi dosfstools fusefat
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
