#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# Sourced by run.sh and test.sh. Usage: rvx_install_deps [extra packages...]
rvx_install_deps() {
  local packages=(
    g++ cmake make pkg-config
    qt6-base-dev libqt6opengl6-dev qt6-qpa-plugins
    libglu1-mesa-dev libegl-dev libxcb1-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
    libgtest-dev gemmi-dev
    xvfb xauth
    "$@"
  )
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=300 update -q
  $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"
}
