#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug information).
# Usage: scripts/build.sh run|test
#   run   the program and its files only; the tests and benchmarks are
#         configured when their packages are installed, never required
#   test  everything, the tests and benchmarks included
# CMAKE_BUILD_PARALLEL_LEVEL=N builds with N jobs (all the cores when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}
# CMAKE_BUILD_PARALLEL_LEVEL limits the compiler processes, as CMake reads it.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if [ "$mode" = test ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPEXALO_BUILD_TESTS=ON -DPEXALO_BUILD_BENCHMARKS=ON
    cmake --build build -j "$jobs"
else
    if [ ! -f build/CMakeCache.txt ]; then
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build build -j "$jobs" --target programa
fi
