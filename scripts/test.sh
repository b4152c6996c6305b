#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them; runs the tests labelled "tsan" in a ThreadSanitizer build; fuzzes
# the readers of outside input where clang's libFuzzer is installed; then
# builds the Release tree and runs every bundle and the filter benchmark
# briefly. Benchmarks are not timed here.
# KPM_JOBS bounds the parallel jobs (default: the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
jobs=${KPM_JOBS:-$(nproc)}

build=$root/build-test
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKPM_SANITIZE=ON -DKPM_BUILD_BENCH=OFF -DKPM_WERROR=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build "$build" -j"$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# GUI tests need a display: run them under a private Xvfb on a display
# number nobody else uses (their input goes through the server, so a server
# shared with another run would mix both runs' clicks and keys).
if command -v Xvfb >/dev/null && [ -z "${DISPLAY:-}" ]; then
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$displayfile" >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill ${xvfb:-} 2>/dev/null || true; rm -f "${displayfile:-}"' EXIT
    for _ in $(seq 100); do
        [ -s "$displayfile" ] && break
        sleep 0.1
    done
    export DISPLAY=:$(head -n1 "$displayfile")
fi
# Audio-device tests need a JACK server: a private one on the dummy backend,
# named for this run so that no other server is touched.
if command -v jackd >/dev/null; then
    export JACK_DEFAULT_SERVER=kpm-test-$$
    jackd --no-realtime -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
    jack=$!
    trap 'kill ${jack:-} ${xvfb:-} 2>/dev/null || true; rm -f "${displayfile:-}"' EXIT
    jack_wait --wait --timeout 10 >/dev/null 2>&1 || echo "the JACK server did not start: audio-device tests are skipped"
fi
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600)

# Values shared between the audio thread and the message thread: the tests
# that use a module from two threads, under ThreadSanitizer.
tsan=$root/build-tsan
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=Debug -DKPM_TSAN=ON -DKPM_BUILD_BENCH=OFF \
    -DKPM_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build "$tsan" -j"$jobs"
(cd "$tsan" && TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
    ctest -L tsan --output-on-failure -j"$jobs" --timeout 600)

# The readers of outside input are fuzzed briefly (a fixed count of inputs)
# with the newest clang that links libFuzzer, wherever its runtime is
# installed; the tests above never depend on it.
fuzz_cxx=""
for cxx in $(compgen -c clang++ | sort -u -V -r) /usr/lib/llvm-*/bin/clang++; do
    command -v "$cxx" >/dev/null || continue
    if echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
        "$cxx" -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
        fuzz_cxx=$(command -v "$cxx")
        break
    fi
done
if [ -n "$fuzz_cxx" ]; then
    fuzz=$root/build-fuzz
    CC=${fuzz_cxx/clang++/clang} CXX=$fuzz_cxx cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=Debug -DKPM_SANITIZE=ON \
        -DKPM_FUZZ=ON -DKPM_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
    cmake --build "$fuzz" -j"$jobs" --target ArchiveReaderFuzz SettingsReaderFuzz PatchChunkFuzz BankReaderFuzz InterfaceMessageFuzz \
        PatchFileFuzz StateChunkFuzz FilterGraphFuzz RoutingImportFuzz krcpack
    (cd "$fuzz" && ctest --output-on-failure -R Fuzz)
else
    echo "no clang with libFuzzer found: fuzzing skipped"
fi

# Every bundle and the filter benchmark run once, briefly: the benchmarks
# build and work (their timings are not checked here).
release=$root/build-release-bench
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DKPM_BUILD_TESTS=OFF -DKPM_WITH_JUCE=OFF
cmake --build "$release" -j"$jobs" --target kpm_bench kpm_dsp_bench
KPM_RESOURCES_DIR="$release/resources" "$release/bench/kpm_bench" --quick >/dev/null
"$release/bench/kpm_dsp_bench" --quick >/dev/null
echo "benchmarks build and run"
