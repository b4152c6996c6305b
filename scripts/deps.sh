#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Usage: scripts/deps.sh [build|test]
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache
    libgtest-dev
    juce-modules-source fst-dev
    libpng-dev libjpeg-dev
    libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    fonts-dejavu-core fonts-liberation libasound2-dev
)
if [ "${1:-build}" = test ]; then
    # Xvfb for the GUI tests, clang and its runtime for fuzzing, clang-format
    # for scripts/format.sh, XTest for the uninstallers' dialog tests,
    # valgrind for bench/callgrind.sh.
    packages+=(xvfb libxtst-dev clang libclang-rt-14-dev clang-format valgrind)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "deps.sh: these packages are missing: ${missing[*]}" >&2
        echo "deps.sh: installing them needs root, and sudo is not available: run as root or install them first" >&2
        exit 1
    fi
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
