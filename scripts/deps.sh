#!/usr/bin/env bash
# Installs the Debian packages daybrook needs to build and test, only those missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache mold pkg-config
  qt6-base-dev libgl-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-dev libpugixml-dev libcurl4-openssl-dev libzstd-dev
  libical-dev libicu-dev python3-icalendar
  dbus-daemon xdg-utils
  libsecret-1-dev gnome-keyring
  apache2 apache2-utils curl openssl
  libavahi-client-dev avahi-daemon
  libsystemd-dev pkexec
  libcanberra-dev sound-theme-freedesktop
  xvfb xdotool xclip x11-apps x11-utils openbox
  libpoppler-qt6-dev poppler-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
