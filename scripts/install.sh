#!/usr/bin/env bash
# Builds the suite in Release and installs it for a user: the module bundles
# go into the install folder's "resources" folder, the factory bank into its
# "fxbanks" folder (copied into a user's documents by the first instance).
# The install folder is /opt/OVIX/KPM unless KPM_INSTALL_DIR names another.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${KPM_INSTALL_DIR:-/opt/OVIX/KPM}

# Whether the install folder can be written (or made) by this user: decided
# before anything is built, so a run that cannot install stops at once.
writable() {
    local dir=$1
    while [ ! -e "$dir" ]; do
        dir=$(dirname "$dir")
    done
    [ -d "$dir" ] && [ -w "$dir" ]
}
sudo=""
if [ "$(id -u)" -ne 0 ] && ! writable "$prefix"; then
    if ! command -v sudo >/dev/null; then
        echo "install.sh: cannot write to $prefix, and neither root nor sudo is available" >&2
        echo "install.sh: run as root, or set KPM_INSTALL_DIR to a folder you can write" >&2
        exit 1
    fi
    sudo="sudo"
fi

"$root/scripts/deps.sh" build
build=$root/build-release
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKPM_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build "$build" -j"$(nproc)"
$sudo cmake --install "$build"
echo "KPM installed in $prefix"
