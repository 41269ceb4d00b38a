#!/usr/bin/env bash
# Installs the Debian packages the project needs, skipping those already there.
# Works as root on a fresh machine with no terminal; uses sudo when not root.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libncurses-dev tmux clang libclang-rt-14-dev libbenchmark-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core poppler-utils)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
