#!/usr/bin/env bash
# Installs the Debian packages that building and testing tovalix need (as root or via sudo).
set -euo pipefail
pkgs=(build-essential cmake ninja-build ccache pkg-config
      libgmp-dev libmpfr-dev liblapacke-dev libopenblas-dev
      libgtest-dev libgmock-dev libbenchmark-dev libedit-dev
      texlive-latex-base dvipng
      libopenmpi-dev openmpi-bin)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
