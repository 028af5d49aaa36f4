#!/usr/bin/env bash
# Builds the libFuzzer target of the number texts with clang (CMake option ORVANE_FUZZ, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs it for a bounded time. Skipped with a
# message when clang++ is not installed; exits non-zero when the fuzzer finds a crash or an
# unstable formatting.
#   ORVANE_FUZZ_SECONDS  run time of the fuzzer (default 40)
#   ORVANE_FUZZ_BUILD    build directory (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is not installed; skipping the fuzz run"
    exit 0
fi

build=${ORVANE_FUZZ_BUILD:-build/fuzz}
seconds=${ORVANE_FUZZ_SECONDS:-40}

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_FUZZ=ON -DORVANE_SANITIZE=ON -DORVANE_BUILD_GUI=OFF -DORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target number_text_fuzz >/dev/null

# New inputs go to a scratch corpus; the seeds in the repository stay as they are.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cd "$build/fuzz"
echo "fuzz: number texts for ${seconds}s"
./number_text_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -dict="$OLDPWD/fuzz/number_text.dict" "$corpus" "$OLDPWD/fuzz/corpus" 2>&1 | tail -n 80
exit "${PIPESTATUS[0]}"
