#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug information, unless
# the folder was configured with another build type).
# Usage: scripts/build.sh run|test
#   run   the program and its files only; the tests and benchmarks are
#         configured when their packages are installed, never required
#   test  everything, the tests and benchmarks included
# CMAKE_BUILD_PARALLEL_LEVEL=N builds with N jobs (all the cores when unset).
# A build folder is used as it is, whatever generator configured it.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}
# CMAKE_BUILD_PARALLEL_LEVEL limits the compiler processes, as CMake reads it.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# The generator that configured build/; CMake refuses any other there.
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' build/CMakeCache.txt 2>/dev/null) || true
configure() {
    if [ -n "$generator" ]; then
        cmake -S . -B build "$@"
    else
        cmake -S . -B build -G Ninja "$@"
    fi
}
if [ "$mode" = test ]; then
    configure -DPEXALO_BUILD_TESTS=ON -DPEXALO_BUILD_BENCHMARKS=ON
    cmake --build build -j "$jobs"
else
    # The build tool's own check, which configures again when what the
    # configure read has changed. It fails when the folder has no build files
    # (a configure that did not finish, or none yet) or when that configure
    # fails (tests switched on where a package of theirs is now missing).
    # Both are configured again, the tests and benchmarks as the packages
    # installed allow, whatever the folder held before.
    case $generator in
        *Ninja*) check=build.ninja ;;
        *) check=cmake_check_build_system ;; # the Makefiles generators
    esac
    if ! cmake --build build --target "$check" >/dev/null 2>&1; then
        [ -f build/CMakeCache.txt ] && echo "Configuring build/ again"
        configure -UPEXALO_BUILD_TESTS -UPEXALO_BUILD_BENCHMARKS
    fi
    cmake --build build -j "$jobs" --target programa
fi
