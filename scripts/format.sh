#!/usr/bin/env bash
# Formats our own sources with the root .clang-format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git ls-files '*.h' '*.cpp' | grep -v '^platform/vst2/pluginterfaces/' | xargs -r clang-format -i
