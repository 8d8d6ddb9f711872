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
configure() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}
if [ "$mode" = test ]; then
    configure -DPEXALO_BUILD_TESTS=ON -DPEXALO_BUILD_BENCHMARKS=ON
    cmake --build build -j "$jobs"
else
    # A configure that did not finish leaves its cache without build.ninja; one
    # that cannot run again leaves build.ninja out of date (the build re-runs
    # it first): tests switched on where a package of theirs is now missing.
    # Both are configured again, the tests and benchmarks as the packages
    # installed allow, whatever the folder held before.
    if [ ! -f build/build.ninja ] || ! cmake --build build --target build.ninja >/dev/null 2>&1; then
        [ -f build/CMakeCache.txt ] && echo "Configuring build/ again"
        configure -UPEXALO_BUILD_TESTS -UPEXALO_BUILD_BENCHMARKS
    fi
    cmake --build build -j "$jobs" --target programa
fi
