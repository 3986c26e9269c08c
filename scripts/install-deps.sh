#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the demo and the
# Debian package need (dpkg-dev and file: CPack's dependency search;
# desktop-file-utils and appstream: the tests validate the desktop files),
# and the fuzz targets (clang with libFuzzer and the sanitizer run-times);
# ser2net: the network port tests put it in front of the simulated sensor.
# Safe to run again: only what is missing is installed.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config qt6-base-dev libqt6opengl6-dev libvulkan-dev
  qt6-serialport-dev qt6-tools-dev
  libqcustomplot-dev googletest libgtest-dev xvfb xauth imagemagick
  libgl1-mesa-dev fonts-dejavu-core clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file ser2net)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
