#!/usr/bin/env bash
# The costliest single block of each bundle in instructions, counted by
# callgrind block by block: 48 kHz, blocks of 64, kpm_bench's signal, one
# second of steady blocks and then one block after each knob move. The
# deterministic counterpart of kpm_bench's "worst cpu %" column, which a busy
# machine blurs.
#   bench/callgrind-worst.sh [BUILD] [Type ...]   BUILD defaults to build-release
# (KPM_RESOURCES_DIR picks other bundles, e.g. an older build's, for a
# before-and-after comparison with the same bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/callgrind-args.sh"
printf '%-16s %14s %14s\n' module "worst block" "steady block"
for type in "${types[@]}"; do
    rm -f "$out"/cg.*
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect='kpm_bench_block' \
        --dump-after='kpm_bench_block' --callgrind-out-file="$out/cg.%p" \
        "$bench" --kernel --knobs "$type" >/dev/null 2>&1
    # One file a block (the last, written at exit, holds nothing counted);
    # the steady figure is the median block, knob moves being few.
    for f in "$out"/cg.*; do
        awk '/^totals:/ && $2 > 0 {print $2}' "$f"
    done | sort -n | awk -v t="$type" '{v[n++] = $1}
        END { if (n == 0) printf "%-16s %14s\n", t, "none"
              else printf "%-16s %14d %14d\n", t, v[n - 1], v[int(n / 2)] }'
done
