#!/usr/bin/env bash
# Builds the suite in Release and installs it for a user: the module bundles
# go into the install folder's "resources" folder.
# The install folder is /opt/OVIX/KPM unless KPM_INSTALL_DIR names another.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" build

prefix=${KPM_INSTALL_DIR:-/opt/OVIX/KPM}
build=$root/build-release
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKPM_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build "$build" -j"$(nproc)"
cmake --install "$build"
echo "KPM installed in $prefix"
