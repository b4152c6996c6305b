#!/usr/bin/env bash
# Instructions per sample of each bundle, counted by callgrind: 48 kHz, blocks
# of 64, kpm_bench's signal, one second after 16 blocks of settling. A
# deterministic figure beside kpm_bench's timings, for tracking speed on a
# busy machine.
#   bench/callgrind.sh [BUILD] [Type ...]     BUILD defaults to build-release
# (a multi-channel amp named alone counts all its channels together;
# Type@index=value picks one, as in kpm_bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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
printf '%-16s %14s\n' module "instr/sample"
for type in "${types[@]}"; do
    samples=$(valgrind --tool=callgrind --toggle-collect='kpm_bench_process_block*' \
        --callgrind-out-file="$out/$type.out" "$bench" --kernel "$type" 2>/dev/null | awk '{s += $2} END {print s}')
    total=$(awk '/^totals:/ {print $2}' "$out/$type.out")
    awk -v t="$type" -v n="$total" -v s="$samples" 'BEGIN { printf "%-16s %14.1f\n", t, n / s }'
done
