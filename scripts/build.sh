#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug information).
# Usage: scripts/build.sh run|test
#   run   the program and its files only; the tests and benchmarks are
#         configured when their packages are installed, never required
#   test  everything, the tests and benchmarks included
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}
if [ "$mode" = test ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPEXALO_BUILD_TESTS=ON -DPEXALO_BUILD_BENCHMARKS=ON
    cmake --build build -j "$(nproc)"
else
    if [ ! -f build/CMakeCache.txt ]; then
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build build -j "$(nproc)" --target programa
fi
