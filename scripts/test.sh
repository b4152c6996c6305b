#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them; then builds the Release tree (bundles and benchmarks) and checks
# that the benchmark runs. Benchmarks are not timed here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
jobs=$(nproc)

build=$root/build-test
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKPM_SANITIZE=ON -DKPM_BUILD_BENCH=OFF -DKPM_WERROR=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build "$build" -j"$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# GUI tests need a display: run them under a private Xvfb.
if command -v Xvfb >/dev/null && [ -z "${DISPLAY:-}" ]; then
    Xvfb :97 -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    export DISPLAY=:97
fi
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600)

# The readers of outside input are fuzzed briefly (a fixed count of inputs)
# where clang's libFuzzer is available; the tests above never depend on it.
if command -v clang++-14 >/dev/null && [ -e /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a ]; then
    fuzz=$root/build-fuzz
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=Debug -DKPM_SANITIZE=ON -DKPM_FUZZ=ON \
        -DKPM_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
    cmake --build "$fuzz" -j"$jobs" --target ArchiveReaderFuzz SettingsReaderFuzz PatchChunkFuzz BankReaderFuzz InterfaceMessageFuzz krcpack
    (cd "$fuzz" && ctest --output-on-failure -R Fuzz)
else
    echo "clang's libFuzzer is not available: fuzzing skipped"
fi

release=$root/build-release-bench
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DKPM_BUILD_TESTS=OFF -DKPM_WITH_JUCE=OFF
cmake --build "$release" -j"$jobs" --target kpm_bench
KPM_RESOURCES_DIR="$release/resources" "$release/bench/kpm_bench" --quick InStage >/dev/null
echo "benchmark builds and runs"
