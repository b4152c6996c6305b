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
source "$root/bench/callgrind-args.sh"
printf '%-16s %14s\n' module "instr/sample"
for type in "${types[@]}"; do
    samples=$(valgrind --tool=callgrind --toggle-collect='kpm_bench_process_block*' \
        --callgrind-out-file="$out/$type.out" "$bench" --kernel "$type" 2>/dev/null | awk '{s += $2} END {print s}')
    total=$(awk '/^totals:/ {print $2}' "$out/$type.out")
    awk -v t="$type" -v n="$total" -v s="$samples" 'BEGIN { printf "%-16s %14.1f\n", t, n / s }'
done
