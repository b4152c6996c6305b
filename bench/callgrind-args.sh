# What both callgrind counts share: [BUILD] [Type ...] read into $build,
# $bench and $types (every bundle of the build when none is named), the
# bundles' folder exported, and a scratch folder $out removed at exit.
# Sourced, with the caller's arguments.
set -euo pipefail
build=${1:-$root/build-release}
[ $# -gt 0 ] && shift
if ! command -v valgrind >/dev/null; then
    echo "valgrind is not installed (scripts/deps.sh test installs it)" >&2
    exit 1
fi
bench=$build/bench/kpm_bench
export KPM_RESOURCES_DIR=${KPM_RESOURCES_DIR:-$build/resources}
types=("$@")
if [ ${#types[@]} -eq 0 ]; then
    for f in "$KPM_RESOURCES_DIR"/*.kpm; do
        b=$(basename "$f")
        types+=("${b%.kpm}")
    done
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
