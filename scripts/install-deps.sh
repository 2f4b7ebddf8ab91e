#!/usr/bin/env bash
# Installs the Debian 12 packages Nookling needs to build, run and test. Quiet when all are there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-qpa-plugins libqt6svg6
    libxcb1-dev libxcb-xinput-dev libxcb-shape0-dev libxcb-xfixes0-dev libxcb-screensaver0-dev libical-dev libecal2.0-dev
    fonts-noto-color-emoji fonts-quicksand fonts-dejavu-core fonts-inter
    libgtest-dev libgmock-dev googletest libbenchmark-dev libxcb-damage0-dev libxrandr-dev
    xvfb xauth xdotool x11-xkb-utils openbox tint2 x11-utils x11-xserver-utils picom imagemagick dbus-daemon tzdata
    xterm xclip dunst desktop-file-utils dex mpv mpv-mpris playerctl evolution-data-server
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
