#!/usr/bin/env bash
# Every bundle in the folder must export the two entry points and nothing
# else: a bundle's own copies of the framework must not clash with another's.
set -u
dir=$1
status=0
found=0
for bundle in "$dir"/*.kpm; do
    [ -e "$bundle" ] || continue
    found=1
    exports=$(nm -D --defined-only "$bundle" | awk '{print $3}' | sort | tr '\n' ' ')
    if [ "$exports" != "KTypeIF getinterface " ]; then
        echo "$(basename "$bundle") exports: $exports"
        status=1
    fi
done
[ $found = 1 ] || { echo "no bundles in $dir"; exit 1; }
[ $status = 0 ] && echo "all bundles export exactly getinterface and KTypeIF"
exit $status
