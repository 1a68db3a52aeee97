#!/usr/bin/env bash
# Builds the fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs a campaign.
#   tests/fuzz/run.sh [SECONDS] [JOBS]
# The corpus grows in build-fuzz/corpus, seeded from the whole-program cases;
# crashes land in build-fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-600}
jobs=${2:-1}
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINIPAS_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_compile
mkdir -p build-fuzz/corpus build-fuzz/artifacts
cp -n tests/cases/*.pas tests/fuzz/regressions/* build-fuzz/corpus/ 2>/dev/null || true
cd build-fuzz
# Fork mode keeps going after a finding, so one campaign reports them all.
./fuzz_compile corpus -dict=../tests/fuzz/minipas.dict -max_total_time="$seconds" \
  -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -artifact_prefix=artifacts/ -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
